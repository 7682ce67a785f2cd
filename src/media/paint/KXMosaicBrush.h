#pragma once

#include "media/paint/KXBaseBrust.h"

// The mosaic kind: the base behaviour only. It tracks the stroke and marks its area, but
// builds no path, so it paints nothing; no menu entry chooses it.
class KXMosaicBrush : public KXBaseBrust {
private:
    // Declared like the pencil's, never set.
    QPointF m_currentMiddlePoint;
    QPointF m_previousMiddlePoint;
};
