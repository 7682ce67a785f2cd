/*
 * Runs the common life of a payment result page: it sets up the page, asks the subclass for the
 * data, and colours the navigation bar as the page comes and goes. The subclass calls buildPage
 * when it has something to show, and showRetry when loading failed, which leads back to
 * reqForDetail. Views are made and placed by QVPayFinishPage, while the pointers to them are kept
 * here for layoutPage.
 */
#include "ui/pay/PayFinishScreen.h"

#include "ui/pay/QVPayFinishPage.h"
#include "ui/shell/QVControllerPushHelper.h"

#include <QJsonObject>

namespace {
constexpr double kCardGap = 10, kSmallest = 0.01;
} // namespace

void PayFinishScreen::viewDidLoad()
{
    QPointer<PayFinishScreen> self(this);
    QVPayFinishPage::setUpPage(this, [self] {
        if (self)
            self->navGoBack();
    });
    // Comes after setUpPage, so the back arrow is already there while the reply is pending or if
    // it fails.
    reqForDetail();
}

void PayFinishScreen::configBar(bool green)
{
    // Overwritten only by a non-null controller, so the last known one remains for
    // configBar(false).
    if (navigationController())
        m_nav = navigationController();
    QVPayFinishPage::colorBar(m_nav.data(), green);
}

void PayFinishScreen::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    configBar(true);
}

void PayFinishScreen::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    configBar(true);
}

void PayFinishScreen::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    configBar(false);
}

void PayFinishScreen::navGoBack()
{
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

platform::Label *PayFinishScreen::buildPage(const QString &headingName, const QString &cellId,
                                            std::function<platform::TableViewCell *()> makeCell)
{
    // The band is created first because later siblings are stacked above it; the heading and the
    // list have to cover it.
    m_bandView = QVPayFinishPage::makeBand(this);
    m_heading = new platform::Label(view());
    m_heading->setObjectName(headingName);
    m_heading->setTextAlignment(Qt::AlignCenter);
    m_listTableView = QVPayFinishPage::makeList(this, this, this, cellId, std::move(makeCell));
    m_payBtn = QVPayFinishPage::makeHomeButton(this, [this] { clickPayBtn(); });
    QVPayFinishPage::layoutOnResize(this, [this] { layoutPage(); });
    layoutPage();
    return m_heading;
}

void PayFinishScreen::layoutPage()
{
    if (!m_listTableView)
        return;
    QVPayFinishPage::layout(this, m_bandView, m_heading, m_listTableView, m_payBtn);
}

void PayFinishScreen::showRetry(const QString &msg)
{
    // The bare this is enough here: QVPayFinishPage::showRetry checks that the page still exists
    // before it calls back.
    QVPayFinishPage::showRetry(this, msg, [this] { reqForDetail(); });
}

void PayFinishScreen::push(platform::ViewController *vc)
{
    // Takes ownership of vc in either case, so a caller must not use vc afterwards unless it knows
    // that the push happened.
    if (auto *nav = navigationController())
        nav->pushViewController(vc, true);
    else
        delete vc;
}

void PayFinishScreen::goHome()
{
    QVControllerPushHelper::pushControllerWithPushParamer(
        QJsonObject{{"page", QStringLiteral("vesmar://home/index")}});
}

std::optional<double> PayFinishScreen::heightForHeaderInSection(platform::TableView *, int)
{
    return kSmallest;
}

std::optional<double> PayFinishScreen::heightForFooterInSection(platform::TableView *, int)
{
    return kCardGap;
}

QWidget *PayFinishScreen::viewForFooterInSection(platform::TableView *, int)
{
    auto *gap = new platform::View;
    // Transparent, so that the band or the page background shows between two cards.
    gap->setBackgroundColor(Qt::transparent);
    return gap;
}
