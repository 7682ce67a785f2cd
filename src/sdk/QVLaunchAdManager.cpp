/*
 * Picks at most one picture from a list, downloads it and covers the key window with it while a
 * one-second countdown runs. loadAdData filters the entries and starts a single download, whose
 * callback hands the picture to show; the countdown and the button both end in skip. m_adView
 * marks that a picture is up and blocks a second one, and as a QPointer it also turns null if the
 * window destroys the view first.
 */
#include "sdk/QVLaunchAdManager.h"

#include "platform/Clock.h"
#include "platform/Screen.h"
#include "platform/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

#include <QJsonObject>
#include <QUrl>

QVLaunchAdManager &QVLaunchAdManager::shared()
{
    static QVLaunchAdManager *manager = new QVLaunchAdManager; // lives for the process
    return *manager;
}

QMap<QString, QString> QVLaunchAdManager::reqParamer() const
{
    // Logical size times scale, with any fraction cut off: width 375 at scale 2 is sent as "750".
    return {{QStringLiteral("width"),
             QString::number(int(platform::Screen::width() * platform::Screen::scale()))},
            {QStringLiteral("height"),
             QString::number(int(platform::Screen::height() * platform::Screen::scale()))}};
}

void QVLaunchAdManager::loadAdData(const QJsonArray &list)
{
    platform::Window *window = platform::Window::keyWindow();
    if (!m_enabled || !window || m_adView)
        return;
    const double now = platform::Clock::now();
    // List order decides: the return after load ends the search, so a later entry is not tried
    // even if this download fails.
    for (const QJsonValue &v : list) {
        const QJsonObject ad = v.toObject();
        const QUrl image(ad.value(QLatin1String("img_url")).toString());
        // Going through QVariant accepts numbers and numeric strings alike; a missing or
        // unreadable time becomes 0, which the check below takes as no limit on that side.
        const double start = ad.value(QLatin1String("start_time")).toVariant().toDouble();
        const double end = ad.value(QLatin1String("end_time")).toVariant().toDouble();
        if (!(image.scheme() == QLatin1String("https") || image.scheme() == QLatin1String("http")))
            continue;
        // Both ends are inclusive: with start 100 and end 200, an ad still passes at 200 and is
        // passed over at 201.
        if ((start > 0 && now < start) || (end > 0 && now > end))
            continue;
        // A missing duration reads as 0 and is raised to 1 second; 30 is cut to 10.
        const int duration = std::clamp(ad.value(QLatin1String("duration")).toVariant().toInt(), 1, 10);
        // Shown only once its picture is here: no blank screen while it loads.
        platform::ImageLoader::shared().load(image, this,
                                             [this, duration](const platform::ImageLoader::Result &r) {
                                                 if (!r.image.isNull())
                                                     show(QPixmap::fromImage(r.image), duration);
                                             });
        return;
    }
}

void QVLaunchAdManager::show(const QPixmap &picturePixmap, int duration)
{
    platform::Window *window = platform::Window::keyWindow();
    // Checked again because the download may finish after ads were switched off, the window went
    // away or another picture came up.
    if (!m_enabled || !window || m_adView)
        return;
    m_left = duration;
    auto *view = new platform::View(window);
    view->setObjectName(QStringLiteral("launchAdView"));
    view->setBackgroundColor(Qt::white);
    view->setGeometry(window->rect());
    auto *picture = new platform::ImageView(view);
    picture->setContentMode(platform::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    // The lowest 120 units stay white for the logo, which is 60 high and starts 90 above the
    // bottom, leaving 30 above and below it.
    picture->setGeometry(0, 0, window->width(), window->height() - 120);
    picture->setImage(picturePixmap);
    auto *logo = new platform::ImageView(QStringLiteral("icon_common_logo"), view);
    logo->setGeometry(window->width() / 2 - 30, window->height() - 90, 60, 60);
    auto *skipButton = new platform::Button(view);
    skipButton->setObjectName(QStringLiteral("launchAdSkipButton"));
    skipButton->setTitleFont(platform::Font::systemFont(13));
    skipButton->setTitleColor(Qt::white);
    skipButton->setBackgroundColor(QColor(0, 0, 0, 120));
    skipButton->setCornerRadius(14);
    skipButton->setGeometry(window->width() - 86, int(platform::Screen::statusBarHeight()) + 10, 70, 28);
    skipButton->setTitle(QStringLiteral("跳过 %1").arg(m_left));
    skipButton->setClickedHandler([this] { skip(); });
    view->show();
    view->raise();
    m_adView = view;
    if (!m_timer)
        m_timer = new platform::Timer(this);
    // The tick may outlive the button if the window takes the view down, so it holds a guarded
    // pointer.
    QPointer<platform::Button> button(skipButton);
    m_timer->start(1.0, true, [this, button] {
        // With a duration of 3 the title reads 3, 2, 1 and the third tick closes the view, so 0 is
        // never displayed.
        if (--m_left <= 0) {
            skip();
            return;
        }
        if (button)
            button->setTitle(QStringLiteral("跳过 %1").arg(m_left));
    });
}

void QVLaunchAdManager::skip()
{
    if (m_timer)
        m_timer->stop();
    // Deletion is deferred because this can run inside the click handler of a button that the view
    // owns. Clearing m_adView at once lets isShowing turn false before the view is really gone.
    if (m_adView)
        m_adView->deleteLater();
    m_adView = nullptr;
}
