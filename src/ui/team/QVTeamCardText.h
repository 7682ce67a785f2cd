#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/View.h"

#include <QFont>
#include <QString>

// What the team cards share (the teams tab's list, a venue's teams on the home page) and
// the venue card with them: the white rounded card and the texts of a team's figures.
namespace QVTeamCardText {

// The brand figure font, the system font where it is missing.
QFont regular(double size);

// The white rounded "cardView" under parent.
platform::View *makeCardView(platform::View *parent);

// A grey 13-point caption and a space for what follows.
platform::AttributedString caption(const QString &text);

// "已报名 n/max": the grey caption, the count in black figures.
platform::AttributedString signedUp(qint64 current, qint64 max);

} // namespace QVTeamCardText
