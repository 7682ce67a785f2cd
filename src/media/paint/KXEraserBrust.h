#pragma once

#include "media/paint/KXPencilBrust.h"

// The pencil's line drawn so that it clears the painting layer under it.
class KXEraserBrust : public KXPencilBrust {
protected:
    void configureContext(QPainter *context, QPainterPath &currentPath) override;
};
