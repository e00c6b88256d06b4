/*
 * Polls every 5 ms, which also works inside a modal window's own event loop, and hands the first
 * visible modal window to the callback.
 */
#include "tests/support/ModalWindowWatch.h"

#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>

ModalWindowWatch::ModalWindowWatch(std::function<void(QWidget *)> act) : m_act(std::move(act))
{
    QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { Look(); });
    m_poll.start(5);
}

void ModalWindowWatch::Look()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // Stopped before the callback, whose own event loop could otherwise enter Look() again.
    m_poll.stop();
    m_seen = true;
    // Turns null if the callback deletes the window.
    const QPointer<QWidget> window(modal);
    m_act(modal);
    if (::testing::Test::HasFailure() && window && window->isVisible())
        window->close();
}
