#include "base/MsgDlg.h"
#include "render/DesktopNotification.h"
#include "render/TVideoRenderForm.h"
#include "tests/render/RenderTestKit.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "videolist/MediaProbe.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace RenderTestKit;

namespace {

// What a notification service heard.
struct Notification
{
    QString appName;
    QString icon;
    QString summary;
    QString body;
};

// A notification service of the test's own, as a desktop provides one.
class NotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<Notification> received;

public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(replacesId);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        received << Notification{appName, icon, summary, body};
        return uint(received.size());
    }
};

// A session bus of the test's own (dbus-daemon), which the program finds
// through DBUS_SESSION_BUS_ADDRESS as it finds the desktop's. Started once,
// before the program's first use of the session bus.
class PrivateBus
{
public:
    bool Start()
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            return false;
        m_daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!m_daemon.waitForStarted())
            return false;
        const auto addressRead = [this] { return m_daemon.canReadLine(); };
        if (!QTest::qWaitFor(addressRead, 60000))
            return false;
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        m_addressForThisProcess.emplace("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        return !address.isEmpty();
    }
    ~PrivateBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    QString address;

private:
    QProcess m_daemon;
    // The desktop's bus address comes back with the bus's end, so that the
    // tests after these never look for a daemon that is gone.
    std::optional<ScopedEnvironmentVariable> m_addressForThisProcess;
};

PrivateBus *bus = nullptr;

class DesktopNotice : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        bus = new PrivateBus;
        if (!bus->Start()) {
            delete bus;
            bus = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }

    void SetUp() override
    {
        if (!bus)
            GTEST_SKIP() << "dbus-daemon is needed for a private session bus";
        outputFolder = tw.path("out");
        QDir().mkpath(outputFolder);
        SetMsgDlgResponder([this](TMsgDlgType, const QString &text) {
            messages << text;
            return int(mrYes);
        });
    }
    void TearDown() override
    {
        SetMsgDlgResponder({});
        if (serviceConnection.isConnected()) {
            serviceConnection.unregisterObject("/org/freedesktop/Notifications");
            serviceConnection.unregisterService("org.freedesktop.Notifications");
            QDBusConnection::disconnectFromBus("notification-service");
        }
    }

    // Puts the service on the private bus, as a desktop's notification daemon.
    void offerService()
    {
        serviceConnection = QDBusConnection::connectToBus(bus->address, "notification-service");
        ASSERT_TRUE(serviceConnection.isConnected());
        ASSERT_TRUE(serviceConnection.registerService("org.freedesktop.Notifications"));
        ASSERT_TRUE(serviceConnection.registerObject("/org/freedesktop/Notifications", &service,
                                                     QDBusConnection::ExportAllSlots));
    }

    // A render window whose every run counts as long and which is not the
    // active window (the offscreen window is never shown).
    std::unique_ptr<TVideoRenderForm> open(const QList<VideoEntry> &entries)
    {
        auto form = std::make_unique<TVideoRenderForm>(&mainWindow);
        form->Batch = BatchFor(tw, entries, SmallSettings(), outputFolder);
        form->workspace = tw.workspace;
        form->checkFile = [](const QString &) { return true; };
        form->alert = [this](QWidget *) { ++alerts; };
        form->alertAfterMs = 0;
        form->PrepareForm();
        return form;
    }

    QString brokenSource()
    {
        const QString path = tw.path("in/bozuk.mp4");
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no video here\n");
        return path;
    }

    TestWorkspace tw;
    QMainWindow mainWindow;
    QString outputFolder;
    QStringList messages;
    int alerts = 0;
    NotificationService service;
    QDBusConnection serviceConnection{QString()};
};

} // namespace

TEST_F(DesktopNotice, ALongRunEndingInTheBackgroundNotifiesOnceWithItsCounts)
{
    offerService();
    const VideoEntry good = MakeEntry(tw, tw.path("in/iyi.mp4"), 0.5);
    ASSERT_TRUE(MakeHalfClip(tw.path("in/yarim.mp4"), 4));
    const VideoEntry half = ProbeVideoFile(tw.workspace, tw.path("in/yarim.mp4"));
    auto form = open({good, VideoEntry{brokenSource()}, half, good});
    ASSERT_FALSE(form->isActiveWindow());
    form->btnStart->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->runner()->IsFinished(); }, 300000));
    ASSERT_EQ(form->runner()->Row(2).state, RenderRow::State::Incomplete);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.received.isEmpty(); }, 60000));
    const Notification &notice = service.received.first();
    EXPECT_EQ(notice.appName, "Kalvesta");
    EXPECT_EQ(notice.summary, "Kalvesta");
    // The short output is "eksik", as the rows and the command line call it, not a failure.
    EXPECT_EQ(notice.body, "4 video işlendi, 1 eksik, 1 hata");
    EXPECT_EQ(notice.icon, "org.kalvesta.Kalvesta");
    EXPECT_EQ(alerts, 1) << "the taskbar's alert as before";
    // One notice per run: a call sent now arrives after any the run made.
    SendDesktopNotification("Kalvesta", "işaret");
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.received.last().body == "işaret"; }, 60000));
    EXPECT_EQ(service.received.size(), 2);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DesktopNotice, AShortRunSendsNothing)
{
    offerService();
    const VideoEntry good = MakeEntry(tw, tw.path("in/kisa.mp4"), 0.5);
    auto form = open({good});
    form->alertAfterMs = RunOverview::alertAfterMs;
    form->btnStart->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->runner()->IsFinished(); }, 300000));
    // A call sent now arrives after any the run made.
    SendDesktopNotification("Kalvesta", "işaret");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.received.isEmpty(); }, 60000));
    ASSERT_EQ(service.received.size(), 1);
    EXPECT_EQ(service.received.first().body, "işaret");
    EXPECT_EQ(alerts, 0);
}

TEST_F(DesktopNotice, WithoutAServiceNothingElseHappens)
{
    const auto noService = [] {
        return !QDBusConnection::sessionBus().interface()->isServiceRegistered(
            "org.freedesktop.Notifications");
    };
    ASSERT_TRUE(QTest::qWaitFor(noService, 60000));
    const VideoEntry good = MakeEntry(tw, tw.path("in/iyi.mp4"), 0.5);
    auto form = open({good});
    form->btnStart->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->runner()->IsFinished(); }, 300000));
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(form->runner()->CountInState(RenderRow::State::Succeeded), 1);
    EXPECT_EQ(form->btnFinish->text(), "Kapat");
    EXPECT_TRUE(messages.isEmpty());
}

#include "NotificationTest.moc"
