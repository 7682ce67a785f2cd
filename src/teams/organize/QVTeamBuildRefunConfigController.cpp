#include "teams/organize/QVTeamBuildRefunConfigController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "ui/QVGradientButton.h"
#include "ui/UIColorTheme.h"

QVTeamBuildRefunConfigController::QVTeamBuildRefunConfigController(QObject *parent)
    : platform::ViewController(parent)
{
}

void QVTeamBuildRefunConfigController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    auto *apply = new QVGradientButton(view());
    apply->setObjectName(QStringLiteral("applyBtn"));
    apply->setTitle(QStringLiteral("确认"));
    apply->setTitleFont(platform::Font::systemFont(16));
    apply->setClickedHandler([this] { clickApplyBtn(); });
    view()->setLayoutHandler(
        [apply](platform::View *v) { apply->setGeometry(15, v->height() - 88, v->width() - 30, 44); });
}

void QVTeamBuildRefunConfigController::clickApplyBtn()
{
    const bool enable = m_enableRefund;
    const QVRefunConfigList rules = m_preConfigList;
    CommitConfigBlock block = m_commitConfigBlock;
    dismissViewController(false, [block, enable, rules] {
        if (block)
            block(enable, rules);
    });
}
