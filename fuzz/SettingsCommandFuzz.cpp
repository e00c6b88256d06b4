// Every settings text the reader accepts survives writing and reading again,
// and gives a render and a preview command for any list entry.
#include "assets/PictureLibrary.h"
#include "encoding/CommandBuilder.h"
#include "encoding/RenderSettingsText.h"
#include "fuzz/FuzzCheck.h"
#include "tools/LineList.h"
#include "tools/Text.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {
// Libraries without pictures of their own: no command copies a file.
PictureItems emptyLibraries()
{
    return {{NoPictureItem()},
            QStringList{NoPictureItem()} + BuiltInFrameItems(),
            {NoPictureItem()},
            {NoPictureItem()},
            {NoPictureItem()}};
}

QString text(FuzzedDataProvider &input)
{
    return QString::fromStdString(input.ConsumeRandomLengthString(40));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const PictureItems items = emptyLibraries();
    static const WorkFolders folders = WorkFolders::Below(QStringLiteral("/nonexistent/fuzz"));
    FuzzedDataProvider input(data, size);
    VideoEntry entry;
    entry.Caption = QStringLiteral("/in/") + text(input);
    entry.seconds = input.ConsumeFloatingPointInRange(0.0, 1e6);
    entry.width = input.ConsumeIntegralInRange(0, 8192);
    entry.height = input.ConsumeIntegralInRange(0, 8192);
    if (input.ConsumeBool())
        entry.audioStreams.append({text(input)});
    // The same entry as an intro or an outro: the joined command too.
    JoinClips clips;
    if (input.ConsumeBool())
        clips.intro = entry;
    if (input.ConsumeBool())
        clips.outro = entry;
    const std::string settingsText = input.ConsumeRemainingBytesAsString();

    RenderSettings settings;
    try {
        settings = ReadRenderSettings(SplitLines(QString::fromStdString(settingsText)), items);
    } catch (const KalvestaError &) {
        return 0; // refused with a message, as it should be
    }
    FUZZ_CHECK(ReadRenderSettings(WriteRenderSettings(settings), items) == settings);
    for (bool preview : {false, true}) {
        const RenderCommand command = BuildRenderCommand(&entry, preview, settings, folders);
        FUZZ_CHECK(!command.isEmpty());
        FUZZ_CHECK(command.arguments.first().startsWith(u'-'));
        FUZZ_CHECK(preview == !command.playerArguments.isEmpty());
        const RenderCommand joined = ComposeRenderCommand(entry, preview, settings, {}, clips);
        FUZZ_CHECK(joined.arguments.first().startsWith(u'-'));
        FUZZ_CHECK(preview == !joined.playerArguments.isEmpty());
    }
    return 0;
}
