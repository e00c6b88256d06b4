#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

// Hands the next modal window to `act` as soon as it is open. When the test
// has failed by the time `act` returns - an ASSERT inside it returns early,
// before the click that would close the window - the window is closed, so the
// failure is reported at once instead of the test waiting on an open window
// until ctest's timeout. Create it on the stack before the call that opens
// the window; it watches only while it lives.
class ModalWindowWatch
{
public:
    explicit ModalWindowWatch(std::function<void(QWidget *)> act);
    ModalWindowWatch(const ModalWindowWatch &) = delete;
    ModalWindowWatch &operator=(const ModalWindowWatch &) = delete;

    bool Seen() const { return m_seen; }

private:
    void Look();

    std::function<void(QWidget *)> m_act;
    QTimer m_poll;
    bool m_seen = false;
};
