/*
 * Describes the simulated screen: scale, insets and height follow from one profile, and the width
 * is fixed unless a test sets it. The profile comes from setProfile or, on first use, from the
 * environment. Both settings are atomic and read on each call, so a change shows in the next
 * answer.
 */
#include "platform/Screen.h"

#include <QString>
#include <atomic>

namespace platform {

namespace {
// -1: not chosen yet, read VESMAR_DEVICE on first use.
std::atomic<int> g_profile{-1};
} // namespace

Screen::Profile Screen::profile()
{
    int p = g_profile.load();
    if (p < 0) {
        const bool classic =
            qEnvironmentVariable("VESMAR_DEVICE").compare(QLatin1String("classic"), Qt::CaseInsensitive) == 0;
        p = int(classic ? Profile::Classic : Profile::Notched);
        int expected = -1;
        // Stores only while still unset, so a setProfile call made meanwhile wins; the load after
        // it returns the winner.
        g_profile.compare_exchange_strong(expected, p);
        p = g_profile.load();
    }
    return Profile(p);
}

void Screen::setProfile(Profile p)
{
    g_profile = int(p);
}

namespace {
std::atomic<double> g_testWidth{0};
}

void Screen::setTestWidth(double width)
{
    g_testWidth = width;
}

QSizeF Screen::size()
{
    const double w = g_testWidth.load();
    // A test width of zero or less means 375, and it never alters the height.
    return QSizeF(w > 0 ? w : 375, hasNotch() ? 812 : 667);
}
double Screen::width()
{
    return size().width();
}
double Screen::height()
{
    return size().height();
}
double Screen::scale()
{
    return hasNotch() ? 3.0 : 2.0;
}

QMarginsF Screen::safeAreaInsets()
{
    // The order is left, top, right, bottom; the top values match statusBarHeight and must change
    // with it.
    return hasNotch() ? QMarginsF(0, 44, 0, 34) : QMarginsF(0, 20, 0, 0);
}

double Screen::statusBarHeight()
{
    return hasNotch() ? 44.0 : 20.0;
}
bool Screen::hasNotch()
{
    return profile() == Profile::Notched;
}

} // namespace platform
