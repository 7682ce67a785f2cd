/*
 * Lists the cities of all provinces as one column of buttons in a scroll view. A tap goes to
 * choose, which reports the city with its province and then leaves the page. The rows are built
 * once from the city list as it stands when the view loads.
 */
#include "home/QVLocationChoiceController.h"

#include "core/services/QVLocationManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "ui/UIColorTheme.h"

QVLocationChoiceController::QVLocationChoiceController(QObject *parent) : platform::ViewController(parent)
{
    setTitle(QStringLiteral("选择城市"));
}

void QVLocationChoiceController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("locationChoiceView"));
    view()->setBackgroundColor(Qt::white);
    auto *scroll = new platform::ScrollView(view());
    int y = 0;
    for (const auto &province : QVLocationManager::shared().provinceList()) {
        for (const auto &city : province->subList()) {
            auto *row = new platform::Button(scroll->contentView());
            row->setObjectName(QStringLiteral("city_") + city->name());
            row->setTitle(city->name());
            row->setTitleColor(Theme::textBlackColor());
            row->setTitleFont(platform::Font::systemFont(15));
            row->setContentHorizontalAlignment(Qt::AlignLeft);
            row->setContentEdgeInsets(QMarginsF(16, 0, 0, 0));
            // Rows are placed by hand, 44 high: the third one starts at y 88. After the loops y is
            // the height of the whole column, 132 for three cities.
            row->setGeometry(0, y, 375, 44);
            // Copied for the handler, which runs long after the loop variables are gone. The
            // province goes along because the row's title shows the city alone.
            const QString p = province->name(), c = city->name();
            row->setClickedHandler([this, p, c] { choose(p, c); });
            y += 44;
        }
    }
    scroll->setContentSize(QSizeF(375, y));
    view()->setLayoutHandler([scroll](platform::View *v) { scroll->setGeometry(v->rect()); });
}

void QVLocationChoiceController::choose(const QString &province, const QString &city)
{
    // The choice is reported before the pop, so the receiver has it when this page goes.
    if (didChooseCity)
        didChooseCity(province, city);
    if (navigationController())
        navigationController()->popViewController(true);
}
