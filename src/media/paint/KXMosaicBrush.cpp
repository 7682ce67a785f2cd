#include "media/paint/KXMosaicBrush.h"
