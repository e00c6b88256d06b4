/*
 * Tests presets by saving, loading, listing and removing them in a temporary folder, and the
 * settings text reader on lists of lines. Most file tests either go through Presets::Save or use
 * writeRaw to place content that Save would not write. Refusals are caught as text by ErrorTextOf
 * and compared by a part of their message or just for not being empty. Whatever is read gets its
 * picture names from noPictures, so results do not depend on pictures installed on the machine.
 */
#include "encoding/Presets.h"
#include "encoding/RenderSettingsText.h"
#include "tests/support/ErrorTextOf.h"
#include "tools/LineList.h"
#include "tools/Text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixed picture lists for the reader. The position in a list is the index a name resolves to:
// "Kalvesta Özel 2" stands at 2 in the second list, and the frame tests rely on that. Reordering
// the list changes their expected values.
PictureItems noPictures()
{
    return {{"Yok"},
            {"Yok", "Kalvesta Özel 1", "Kalvesta Özel 2", "Kalvesta Özel 3", "Kalvesta Özel 4"},
            {"Yok"}};
}

class PresetsTest : public ::testing::Test
{
protected:
    // Runs before each test on a new fixture object, so no preset from one test reaches another.
    // The folders must exist before writeRaw is used, since QFile::open creates a file but not its
    // folder.
    void SetUp() override
    {
        folders = WorkFolders::Below(dir.path());
        folders.CreateFolders();
    }
    // Goes around Presets::Save and its checks, so a test can place damaged content or a file
    // under a refused name. The file is closed when it goes out of scope, so a Load after the call
    // sees all bytes. A failed ASSERT leaves only this helper; the calling test runs on with the
    // failure recorded.
    void writeRaw(const QString &name, const QByteArray &bytes)
    {
        QFile file(Presets::FilePath(folders, name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Deletes the folder with its content when the fixture is destroyed.
    QTemporaryDir dir;
    WorkFolders folders;
};

} // namespace

// The presets the program brings, each a real change from the defaults that
// the settings text accepts, each with the choices that serve its purpose.
TEST(BuiltInPresets, AreReadableAndDifferFromTheDefaults)
{
    // The lists are compared in order, so moving a built-in preset fails here as well as renaming
    // one.
    EXPECT_EQ(Presets::BuiltInNames(),
              (QStringList{"YouTube 1080p", "Instagram / TikTok Dikey", "WhatsApp",
                           QStringLiteral("Küçük Dosya"), QStringLiteral("Arşiv (AV1)")}));
    QTemporaryDir dir;
    const WorkFolders folders = WorkFolders::Below(dir.path());
    for (const QString &name : Presets::BuiltInNames()) {
        RenderSettings settings;
        // The variable is declared outside the macro because the checks below need it. If Load
        // throws, it keeps the defaults and the next check fails too.
        EXPECT_NO_THROW(settings = Presets::Load(folders, name, noPictures())) << name.toStdString();
        EXPECT_NE(settings, RenderSettings{}) << name.toStdString();
        EXPECT_TRUE(Presets::IsBuiltIn(name));
        EXPECT_TRUE(Presets::Exists(folders, name));
    }
    const RenderSettings portrait = Presets::Load(folders, "Instagram / TikTok Dikey", noPictures());
    EXPECT_EQ(RenderSettingsItems::RenderScale().value(portrait.cbRenderScale), "1080p Dikey");
    EXPECT_EQ(RenderSettingsItems::AspectMode().value(portrait.cbAspectMode), "Bulanık Kenar");
    const RenderSettings youtube = Presets::Load(folders, "YouTube 1080p", noPictures());
    EXPECT_EQ(RenderSettingsItems::RenderScale().value(youtube.cbRenderScale), "1080p");
    // "Small and quick": a smaller picture than the defaults, at the fastest speeds.
    const RenderSettings whatsapp = Presets::Load(folders, "WhatsApp", noPictures());
    // The landscape sizes run from large to small, so a greater index means a smaller picture. The
    // bitrates are texts and must become numbers first: as text, "800" would count as more than
    // "3000".
    EXPECT_GT(whatsapp.cbRenderScale, RenderSettings{}.cbRenderScale);
    EXPECT_LE(whatsapp.cbPreset, 1);
    EXPECT_LT(whatsapp.cbBitrate.toInt(), RenderSettings{}.cbBitrate.toInt());
    EXPECT_EQ(RenderSettingsItems::QualityMode().value(youtube.cbQualityMode), "Kalite");
    const RenderSettings small = Presets::Load(folders, QStringLiteral("Küçük Dosya"), noPictures());
    EXPECT_EQ(RenderSettingsItems::VideoCodec().value(small.cbVideoCodec), "H.265");
    const RenderSettings archive = Presets::Load(folders, QStringLiteral("Arşiv (AV1)"), noPictures());
    EXPECT_EQ(RenderSettingsItems::VideoCodec().value(archive.cbVideoCodec), "AV1");
    EXPECT_EQ(RenderSettingsItems::RenderScale().value(archive.cbRenderScale),
              QStringLiteral("Kaynakla Aynı"));
    EXPECT_EQ(RenderSettingsItems::Hdr().value(archive.cbHdr), "HDR Olarak Koru");
}

struct NameCase
{
    QString name;
    const char *problem; // a part of the reason; empty: the name is usable
};

// Length is counted in UTF-8 bytes, not characters: 125 times "ş" is 250 bytes and is refused like
// 250 times "a". The longest name accepted here has 248 bytes, which with the 7 of ".preset" makes
// 255, the usual limit for one file name. Dots are refused only at the start, so "a.b" and a ".."
// further in pass.
TEST(PresetNames, OnlyNamesThatMakeAPlainFileName)
{
    const NameCase cases[] = {
        {"", "boş"},
        {"   ", "boş"},
        {"a/b", "\"/\""},
        {"/etc", "\"/\""},
        {".gizli", "nokta"},
        {"..", "nokta"},
        {QStringLiteral("satır\nsonu"), "denetim"},
        {QStringLiteral("sekme\tiçinde"), "denetim"},
        {QStringLiteral("a") + QChar(0x7f), "denetim"},
        {QStringLiteral("yön") + QChar(0x202e), "denetim"},
        {QString(250, u'a'), "uzun"},
        {QString(125, u'ş'), "uzun"},
        {"YouTube 1080p", "programla gelen"},
        {QStringLiteral("Düğün 2024"), ""},
        {"a.b", ""},
        {"Yarım .. nokta", ""},
        {QString(248, u'a'), ""},
    };
    for (const NameCase &c : cases) {
        const QString problem = Presets::NameProblem(c.name);
        // Usable names need their own branch: every string contains the empty text, so the check
        // below would pass whatever problem was reported.
        if (*c.problem == 0)
            EXPECT_TRUE(problem.isEmpty()) << c.name.toStdString() << ": " << problem.toStdString();
        else
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem)))
                << c.name.toStdString() << ": " << problem.toStdString();
    }
}

TEST_F(PresetsTest, SavedPresetReadsBackWholeAndListsAfterTheBuiltIns)
{
    // The changes mix list indexes, a text, numbers and switches, so several kinds of value make
    // the way to the file and back.
    RenderSettings changed;
    changed.cbRenderScale = 8;
    changed.cbAspectMode = 2;
    changed.cbBitrate = "777";
    changed.edTimeStart = 3;
    changed.tbZoom = 25;
    changed.cbSepia = true;
    changed.cbPreviewNoAudio = false;
    Presets::Save(folders, QStringLiteral("Zeynep"), changed);
    Presets::Save(folders, QStringLiteral("ayşe"), RenderSettings{});

    EXPECT_EQ(Presets::Load(folders, "Zeynep", noPictures()), changed);
    // Saved in the other order and listed without regard to case: by plain character codes "Z"
    // (0x5A) would come before "a" (0x61).
    const QStringList userNames{QStringLiteral("ayşe"), "Zeynep"};
    EXPECT_EQ(Presets::AllNames(folders), Presets::BuiltInNames() + userNames);
    // The file is the text `kalvesta-cli render --settings` reads, marked with its version.
    const QStringList lines = ReadLinesFile(folders.PresetDir + "Zeynep.preset");
    EXPECT_EQ(lines.first(), "SettingsVersion=1");
    EXPECT_EQ(ReadRenderSettings(lines, noPictures()), changed);

    // Replacing keeps one file; deleting removes it.
    Presets::Save(folders, "Zeynep", RenderSettings{});
    // Compared with the plain defaults, so a changed value left over from the first save would
    // show.
    EXPECT_EQ(Presets::Load(folders, "Zeynep", noPictures()), RenderSettings{});
    Presets::Remove(folders, "Zeynep");
    EXPECT_FALSE(Presets::Exists(folders, "Zeynep"));
    EXPECT_EQ(Presets::UserNames(folders), QStringList{QStringLiteral("ayşe")});
}

// A preset saved before readable names: the version line, control names and
// list indexes. It loads with the same values ("Aynı Anda", no render setting
// any more, is read and left alone), and saving it again writes the readable
// names.
TEST_F(PresetsTest, APresetInTheOldNamesLoadsTheSameValues)
{
    // The bytes \xc3\x96 are "Ö" in UTF-8; the escape ends there because "z" is no hex digit.
    writeRaw("Eski", "SettingsVersion=1\r\ncbRenderScale=2\r\ncbExtension=mkv\r\ncbPreset=3\r\n"
                     "cbAspectMode=1\r\ncbParallelJobs=1\r\ntbZoom=25\r\ncbSepia=1\r\n"
                     "cbFrame=Kalvesta \xc3\x96zel 2\r\ncbPreviewNoAudio=0\r\n");
    RenderSettings expected;
    expected.cbRenderScale = 2;
    expected.cbExtension = "mkv";
    expected.cbPreset = 3;
    expected.cbAspectMode = 1;
    expected.tbZoom = 25;
    expected.cbSepia = true;
    // Both the index and the text are expected: the name is looked up in noPictures, where it
    // stands at 2, and is also kept as written.
    expected.cbFrame = 2;
    expected.cbFrameText = QStringLiteral("Kalvesta Özel 2");
    expected.cbPreviewNoAudio = false;
    const RenderSettings loaded = Presets::Load(folders, "Eski", noPictures());
    EXPECT_EQ(loaded, expected);

    Presets::Save(folders, "Eski", loaded);
    const QStringList lines = ReadLinesFile(Presets::FilePath(folders, "Eski"));
    // Index 2 from the old file comes out as the item's own text, 1080p.
    EXPECT_TRUE(lines.contains("size=1080p"));
    // Searched without regard to case, so neither the old cbParallelJobs nor a new name with that
    // word can slip through.
    EXPECT_FALSE(lines.join(u'\n').contains("parallel", Qt::CaseInsensitive));
    EXPECT_TRUE(lines.contains(QStringLiteral("speed-preset=Yavaş")));
    EXPECT_EQ(Presets::Load(folders, "Eski", noPictures()), expected);
}

TEST_F(PresetsTest, BuiltInsAndBadNamesAreNeverWritten)
{
    // One name for each reason: a built-in preset, a path that climbs out of the folder, and a
    // leading dot.
    for (const QString &name : {QStringLiteral("WhatsApp"), QStringLiteral("../kaçak"), QStringLiteral(".x")})
        EXPECT_FALSE(ErrorTextOf([&] { Presets::Save(folders, name, RenderSettings{}); }).isEmpty())
            << name.toStdString();
    EXPECT_FALSE(ErrorTextOf([&] { Presets::Remove(folders, "WhatsApp"); }).isEmpty());
    // Hidden files are listed too, or a written ".x.preset" would go unnoticed.
    EXPECT_TRUE(QDir(folders.PresetDir).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The listing above sees only the presets' folder, while "../" would lead beside it, so that
    // place is checked separately.
    EXPECT_FALSE(QFile::exists(folders.WorkDir + QStringLiteral("kaçak.preset")));

    // Files that could not have been saved under their name are not offered.
    writeRaw(".gizli", "cbPreset=1\r\n");
    writeRaw("WhatsApp", "cbPreset=4\r\n");
    EXPECT_TRUE(Presets::UserNames(folders).isEmpty());
    // The file says 4 and the built-in preset 1: the built-in one wins over a file of the same
    // name.
    EXPECT_EQ(Presets::Load(folders, "WhatsApp", noPictures()).cbPreset, 1);
}

struct RefusedFile
{
    const char *what;
    QByteArray bytes;
    const char *reason; // a part of the message
};

// A preset that cannot be read is refused as a whole, with why, before any
// value is taken from it.
TEST_F(PresetsTest, DamagedLargeOrNewerFilesAreRefusedWithTheirReason)
{
    QByteArray junk;
    // 73 is odd and so shares no factor with 256: each run of 256 steps meets every byte value
    // once (11, 84, 157, 230, 47 and so on). The 600 bytes therefore include zeros and line
    // breaks, and are the same on every run.
    for (int i = 0; i < 600; ++i)
        junk += char((i * 73 + 11) % 256);
    // Some cases depend on the order of checks. In the newer version the unknown name stands
    // first, yet the version must be the reason given. The large file starts with a valid line,
    // whose 12 bytes put it over the limit. The last case repeats one setting under its new and
    // its old name, which must count as the same; its message counts lines from 1.
    const RefusedFile cases[] = {
        {"binary junk", junk, "Satır"},
        {"a cut line", "SettingsVersion=1\r\ncbPreset=2\r\ntbZoom=", "tam sayı bekleniyor"},
        {"an unknown name", "cbPreset=2\r\ncbColour=1\r\n", "bilinmeyen ayar adı"},
        {"a value out of range", "tbZoom=500\r\n", "10 ile 100"},
        {"an empty file", "", "boş ya da bozuk"},
        {"blank lines only", "\r\n  \r\n", "boş ya da bozuk"},
        {"too large", "cbPreset=2\r\n" + QByteArray(kMaxRenderSettingsFileBytes, '\n'), "çok büyük"},
        {"a newer version", "cbNewThing=3\r\nSettingsVersion=2\r\n", "daha yeni bir sürümüyle"},
        {"a setting given twice", "bitrate=800\r\ncbPreset=2\r\ncbBitrate=900\r\n",
         "Satır 3: Geçersiz ayar satırı \"cbBitrate=900\": bu ayar 1. satırda da verilmiş"},
    };
    for (const RefusedFile &c : cases) {
        // Opening for writing empties the file first, so each case replaces the one before and no
        // bytes carry over.
        writeRaw("Bozuk", c.bytes);
        const QString message = ErrorTextOf([&] { Presets::Load(folders, "Bozuk", noPictures()); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("\"Bozuk\" hazır ayarı uygulanamadı:\n"))) << c.what;
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << c.what << ": " << message.toStdString();
    }
    const QString missing = ErrorTextOf([&] { Presets::Load(folders, "Yok Böyle", noPictures()); });
    EXPECT_TRUE(missing.contains(QStringLiteral("bulunamadı"))) << missing.toStdString();
}

// A start preset's name comes from the settings file: one that could not have
// been saved opens nothing outside the presets' folder.
TEST_F(PresetsTest, ANameThatCouldNotBeSavedLoadsNoFile)
{
    // A readable preset at the place "../x" leads to: if Load followed the name, it would succeed
    // and give no message.
    WriteLinesFile(folders.WorkDir + "x.preset", {"tbZoom=30"});
    for (const char *name : {"../x", ".hidden", "a\x1b]0;title\x07"}) {
        const QString message =
            ErrorTextOf([&] { Presets::Load(folders, QString::fromUtf8(name), noPictures()); });
        EXPECT_TRUE(message.contains(QStringLiteral("Hazır ayarın adı")))
            << name << ": " << message.toStdString();
        // The name holds an escape character that a terminal would act on, so the message must not
        // repeat it raw.
        EXPECT_FALSE(message.contains(QChar(0x1b))) << name;
    }
    // NameProblem refuses built-in names as well, but Load has to accept them.
    EXPECT_EQ(Presets::Load(folders, QStringLiteral("Küçük Dosya"), noPictures()).tbQuality, 27);
}

// The version line belongs to the settings text, so `--settings` reads a
// saved preset and refuses a newer one for the same reason as the window.
TEST(RenderSettingsTextVersion, AcceptsItsOwnAndRefusesANewerVersion)
{
    RenderSettings changed;
    changed.cbPreset = 3;
    EXPECT_EQ(ReadRenderSettings(WriteRenderSettingsFile(changed), noPictures()), changed);
    // The name of the version line is matched without regard to case.
    EXPECT_EQ(ReadRenderSettings({"settingsversion=1", "cbPreset=4"}, noPictures()).cbPreset, 4);
    const QString newer = ErrorTextOf([] {
        ReadRenderSettings({"cbFuture=1", "SettingsVersion=9"}, noPictures());
    });
    EXPECT_EQ(newer, QStringLiteral(
                         "Satır 2: Geçersiz ayar satırı \"SettingsVersion=9\": Kalvesta'nın daha yeni bir "
                         "sürümüyle yazılmış (biçim 9); bu sürüm en çok biçim 1 okuyabilir"));
    EXPECT_FALSE(ErrorTextOf([] { ReadRenderSettings({"SettingsVersion=x"}, noPictures()); }).isEmpty());
    // Zero is a whole number but no valid version, so it is refused along with text.
    EXPECT_FALSE(ErrorTextOf([] { ReadRenderSettings({"SettingsVersion=0"}, noPictures()); }).isEmpty());
}
