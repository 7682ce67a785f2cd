/*
 * Hands the parent to Button; colour and width keep their defaults.
 */
#include "media/paint/KXPaintBtn.h"

KXPaintBtn::KXPaintBtn(QWidget *parent) : platform::Button(parent) {}
