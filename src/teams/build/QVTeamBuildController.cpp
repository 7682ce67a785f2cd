/*
 * Shows a titled page with one centred summary label. The text is taken once, in viewDidLoad, so
 * mode, order and team id must be set before the view loads.
 */
#include "teams/build/QVTeamBuildController.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/UIColorTheme.h"

QVTeamBuildController::QVTeamBuildController(QObject *parent) : platform::ViewController(parent) {}

QString QVTeamBuildController::summaryText() const
{
    // Mode 3 shows the team id even when an order is set; the other modes need an order and give
    // an empty text without one.
    if (m_buildType == 3)
        return m_teamId;
    if (!m_courtOrderItem)
        return QString();
    return QStringLiteral("%1\n%2 %3")
        .arg(m_courtOrderItem->displayTiem(), m_courtOrderItem->ballName(), m_courtOrderItem->placeName());
}

void QVTeamBuildController::viewDidLoad()
{
    setTitle(QStringLiteral("发起组队"));
    view()->setBackgroundColor(Theme::commonBackgroundColor());
    // Sends and posts nothing: the form itself comes with team organizing.
    auto *summary = new platform::Label(summaryText(), view());
    summary->setObjectName(QStringLiteral("summaryLabel"));
    summary->setNumberOfLines(0);
    summary->setFont(platform::Font::systemFont(15));
    summary->setTextColor(Theme::textBlackColor());
    summary->setTextAlignment(Qt::AlignCenter);
    // A view 375 wide gives a label 345 wide, 15 in from each side.
    view()->setLayoutHandler(
        [summary](platform::View *v) { summary->setFrame(15, 30, v->width() - 30, 60); });
}
