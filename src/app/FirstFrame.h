#pragma once

#include <functional>

class QObject;
class QWidget;

// What the first frame does not show waits until that frame is up, so it comes sooner: the
// window's first paint and flush, then a zero timer (after whatever was already queued).
namespace FirstFrame {

// Starts watching `window`; before it is first shown.
void watch(QWidget *window);

// Runs `fn` once `window`'s first frame is up: at once when it already is (or the window is
// not watched). Dropped when `context` goes first.
void after(QWidget *window, QObject *context, std::function<void()> fn);

} // namespace FirstFrame
