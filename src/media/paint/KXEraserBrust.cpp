/*
 * Reuses the pencil's path and pen, but sets the painter to clear.
 */
#include "media/paint/KXEraserBrust.h"

#include <QPainter>

void KXEraserBrust::configureContext(QPainter *context, QPainterPath &currentPath)
{
    KXPencilBrust::configureContext(context, currentPath);
    context->setCompositionMode(QPainter::CompositionMode_Clear);
}
