#include "RenderTestKit.h"

#include "CommandBuilder.h"
#include "MediaProbe.h"
#include "TestMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace RenderTestKit {

VideoEntry MakeEntry(const TestWorkspace &tw, const QString &path, double seconds, bool withAudio,
                     const QString &size)
{
    QDir().mkpath(QFileInfo(path).path());
    if (!TestMedia::MakeClip(path, seconds, withAudio, size))
        return {};
    return ProbeVideoFile(tw.workspace, path);
}

RenderJob JobFor(const TestWorkspace &tw, const VideoEntry &entry, const RenderSettings &settings)
{
    return RenderJob{entry.Caption,
                     BuildRenderCommand(&entry, false, settings, tw.workspace.folders).arguments};
}

RenderSettings SmallSettings()
{
    RenderSettings settings;
    settings.cbRenderScale = static_cast<int>(RenderSettingsItems::RenderScale().size()) - 1; // "240p"
    settings.cbBitrate = QStringLiteral("500");
    return settings;
}

void ChooseLogo(const TestWorkspace &tw, RenderSettings &settings)
{
    TestMedia::MakePng(tw.workspace.folders.LogoDir + QStringLiteral("testlogo.png"));
    settings.cbLogo = 1;
    settings.cbLogoText = QStringLiteral("testlogo");
}

bool AnyProcessMentions(const QString &text)
{
    const QByteArray needle = text.toUtf8();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const qint64 pid = entry.toLongLong();
        if (!ProcessAlive(pid))
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(needle))
            return true;
    }
    return false;
}

QString ProbeSummary(const QString &path)
{
    return TestMedia::Probe(path, QStringLiteral("stream=codec_type,width,height"));
}

} // namespace RenderTestKit
