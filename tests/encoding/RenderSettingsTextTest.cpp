/*
 * Pins down the text form of the render settings: what is written, what is accepted and the exact
 * message for what is refused. WriteRenderSettings() gives one name=value line per setting,
 * SetRenderSetting() applies a single line, and ReadRenderSettings() applies a list over a base
 * and puts the line number in front of an error. Names are matched by readable name or control
 * name, and pictures by their text in the library passed in. The later tests hold files in the
 * older form to the same values, and separate what a file may contain from what single calls may
 * do.
 */
#include "encoding/RenderSettingsText.h"
#include "tests/support/ErrorTextOf.h"
#include "tools/Text.h"

#include <gtest/gtest.h>

namespace {

PictureItems libraryItems()
{
    // Filters, frames and logos in this order. The tests rely on the positions: "sun" is filter 2,
    // the built-in frames are 1 to 4, "Gold" is frame 5 and "Brand" is logo 1. The mixed letter
    // case serves the tests on spelling.
    return {{"Yok", "Rain", "sun"},
            {"Yok", "Kalvesta Özel 1", "Kalvesta Özel 2", "Kalvesta Özel 3", "Kalvesta Özel 4", "Gold"},
            {"Yok", "Brand"}};
}

TEST(RenderSettingsText, WritesEveryMemberByNameWithDefaults)
{
    // The number changes with each setting that is added or removed, so forgetting to write a new
    // one is noticed even if its line is missing from the selection below.
    const QStringList lines = WriteRenderSettings(RenderSettings{});
    // "aspect" after "flip", then "Intro / Outro"'s five, the sound's three, the encoder's four.
    EXPECT_EQ(lines.size(), 56);
    // contains() compares whole lines, so "zoom=10" would not be satisfied by "zoom=100".
    for (const char *line :
         {"size=720p",       "aspect=Sığdır",     "bitrate=5000",     "container=mp4",
          "full-cpu=1",      "zoom=10",           "speed=100",        "filter=Yok",
          "frame=Yok",       "logo=Yok",          "frame-share=30%",  "speed-preset=En Hızlı",
          "logo-size=50x50", "filter-opacity=50", "greyscale=0",      "contrast=10",
          "gamma-red=100",   "preview-size=360p", "preview-silent=1", "flip=Yok",
          "intro=Yok",       "outro=Yok",         "mute=0",           "volume=100",
          "no-video=0",      "trim-start=0",      "crop-width=0",     "frame-x=0"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
}

TEST(RenderSettingsText, RoundTripFollowsTheLibraryByText)
{
    // Several values sit at the very end of their range, such as both limits of int, zoom 100,
    // speed 5 and contrast -20, where a wrong bound would show first.
    RenderSettings changed;
    changed.cbRenderScale = 6;
    changed.cbBitrate = "1234";
    changed.cbExtension = "mkv";
    changed.edTimeStart = 7;
    changed.edCropLeft = std::numeric_limits<int>::max();
    changed.edLogoPositionX = std::numeric_limits<int>::min();
    changed.tbZoom = 100;
    changed.tbVideoSpeed = 5;
    changed.cbFilter = 2;
    changed.cbFilterText = "sun";
    changed.cbFrame = 2;
    changed.cbFrameText = "Kalvesta Özel 2";
    changed.cbLogo = 1;
    changed.cbLogoText = "Brand";
    changed.cbLogoScale = "120x80";
    changed.cbVideoScale = "1%";
    changed.cbSepia = true;
    changed.tbContrast = -20;
    changed.cbPreviewNoAudio = false;
    EXPECT_EQ(ReadRenderSettings(WriteRenderSettings(changed), libraryItems()), changed);

    // The library changed meanwhile: the picture keeps its name, not its index.
    PictureItems grown = libraryItems();
    // "Aurora" pushes "sun" from index 2 to 3. The written line holds the name, so reading finds
    // the new position; a stored index of 2 would now mean "Rain".
    grown.filter.insert(1, "Aurora");
    const RenderSettings read = ReadRenderSettings(WriteRenderSettings(changed), grown);
    EXPECT_EQ(read.cbFilter, 3);
    EXPECT_EQ(read.cbFilterText, "sun");
}

TEST(RenderSettingsText, ReadsOverBaseWithTheSettingsFileLookUp)
{
    // The preset is not among the lines, so it must keep the base's 4 instead of falling back to
    // the default. The empty line is skipped. Names and item texts match in any letter case, but
    // the stored text is the library's own spelling: "brand" becomes "Brand".
    RenderSettings base;
    base.cbPreset = 4;
    const RenderSettings read = ReadRenderSettings(
        {"", "TBZOOM=25", "cbframe=kalvesta özel 3", "cbLogo=brand"}, libraryItems(), base);
    EXPECT_EQ(read.cbPreset, 4);
    EXPECT_EQ(read.tbZoom, 25);
    EXPECT_EQ(read.cbFrame, 3);
    EXPECT_EQ(read.cbFrameText, "Kalvesta Özel 3");
    EXPECT_EQ(read.cbLogoText, "Brand");
}

TEST(RenderSettingsText, NoSelectionIsWrittenAsNone)
{
    RenderSettings none;
    // An index of -1 with no text is what a list without a selection has. Written as an empty
    // value it would name no item, so it takes the text of the first item, "Yok".
    none.cbLogo = -1;
    none.cbLogoText.clear();
    EXPECT_TRUE(WriteRenderSettings(none).contains("logo=Yok"));
}

const char sizeReason[] =
    "GENİŞLİKxYÜKSEKLİK biçiminde, iki kenarı da en az 1 olan bir boyut bekleniyor (örneğin 120x80)";

struct BadLine
{
    // The whole line as given, since the message quotes it in full, followed by the part of the
    // message after the colon.
    const char *line;
    const char *reason;
};

TEST(RenderSettingsText, ReportsTheLineThatDoesNotFit)
{
    // The cases follow the kinds of value: unknown names and missing "=", ranges one step outside
    // the limit, whole numbers, flags, list items, then typed texts. "cbVideoScale=30" fails
    // because the item is "30%", and "99999999999" because it does not fit into an int.
    const BadLine cases[] = {
        {"cbColour=1", "bilinmeyen ayar adı"},
        {"tbZoom", "ad=değer biçiminde değil"},
        {"tbZoom=9", "değer 10 ile 100 arasında olmalı"},
        {"tbVideoSpeed=201", "değer 5 ile 200 arasında olmalı"},
        {"cbRenderScale=11", "değer 0 ile 10 arasında olmalı"},
        {"edTimeStart=1.5", "tam sayı bekleniyor"},
        {"edCropTop=99999999999", "tam sayı bekleniyor"},
        {"cbSepia=yes", "0 ya da 1 bekleniyor"},
        {"cbExtension=wmv", "listede böyle bir öğe yok"},
        {"cbVideoScale=30", "listede böyle bir öğe yok"},
        {"cbFilter=Moon", "listede böyle bir öğe yok"},
        {"cbFilterText=Rain", "bilinmeyen ayar adı"},
        // What ffmpeg would fail on or ignore is refused from the value alone.
        {"bitrate=abc", "1 ile 200000 arasında bir tam sayı bekleniyor"},
        {"bitrate=5M", "1 ile 200000 arasında bir tam sayı bekleniyor"},
        {"bitrate=-5000", "1 ile 200000 arasında bir tam sayı bekleniyor"},
        {"bitrate=0", "1 ile 200000 arasında bir tam sayı bekleniyor"},
        {"bitrate=200001", "1 ile 200000 arasında bir tam sayı bekleniyor"},
        {"bitrate= 5000", "1 ile 200000 arasında bir tam sayı bekleniyor"},
        {"bitrate=", "1 ile 200000 arasında bir tam sayı bekleniyor"},
        {"trim-start=-5", "değer en az 0 olmalı"},
        {"edTimeEnd=-1", "değer en az 0 olmalı"},
        {"crop-width=-100", "değer en az 0 olmalı"},
        {"crop-height=-1", "değer en az 0 olmalı"},
        {"logo-size=120", sizeReason},
        {"logo-size=120X80", sizeReason},
        {"logo-size=0x50", sizeReason},
        {"logo-size=50x-5", sizeReason},
        {"cbLogoScale=50x50x50", sizeReason},
    };
    for (const BadLine &c : cases) {
        const QString line = QString::fromUtf8(c.line);
        const QString expected =
            QStringLiteral("Geçersiz ayar satırı \"%1\": %2").arg(line, QString::fromUtf8(c.reason));
        // Fresh settings for each case, so the comparison two lines below shows that a refused
        // line has changed nothing.
        RenderSettings settings;
        EXPECT_EQ(ErrorTextOf([&] { SetRenderSetting(settings, line, libraryItems()); }), expected) << c.line;
        EXPECT_EQ(settings, RenderSettings{}) << c.line;
        EXPECT_EQ(ErrorTextOf([&] {
                      ReadRenderSettings({"cbPreset=2", "", line}, libraryItems());
                  }),
                  QStringLiteral("Satır 3: ") + expected)
            << c.line;
    }
}

TEST(RenderSettingsText, AZeroCharacterInAValueIsAnError)
{
    // Read as a number, "15\0" "0" would give 15; as a text it would be cut.
    for (const QString &line :
         {QStringLiteral("tbZoom=15") + QChar(0) + u'0', QStringLiteral("cbBitrate=500") + QChar(0) + u'0'}) {
        // The zero character is built in with QChar(0), as in a literal given to
        // QString::fromUtf8() as a plain C string the text would end there.
        RenderSettings settings;
        // The message shows the zero character as \x00, and the "0" typed after it follows
        // directly, which gives \x000 at the end of the quoted line.
        EXPECT_EQ(ErrorTextOf([&] { SetRenderSetting(settings, line, libraryItems()); }),
                  QStringLiteral("Geçersiz ayar satırı \"%1\": değerde NUL karakteri var")
                      .arg(line.left(line.indexOf(QChar(0))) + QStringLiteral("\\x000")));
        EXPECT_EQ(settings, RenderSettings{});
    }
}

TEST(RenderSettingsText, SetTakesTypedValuesOffsetsEitherWayAndTheLastOfAName)
{
    RenderSettings settings;
    // The bitrate is set here under its control name and again below under its readable name. In
    // single calls the later value wins, 200000 over 12000, while two such lines in one file are
    // refused.
    SetRenderSetting(settings, "cbBitrate=12000", libraryItems());
    SetRenderSetting(settings, "edVideoPositionX=-15", libraryItems());
    // The smallest int is accepted for an offset, so the text has to be read with its sign;
    // 2147483648 alone would not fit.
    SetRenderSetting(settings, "logo-y=-2147483648", libraryItems());
    SetRenderSetting(settings, "cbLogoScale=321x1", libraryItems());
    SetRenderSetting(settings, "bitrate=200000", libraryItems());
    EXPECT_EQ(settings.cbBitrate, "200000");
    EXPECT_EQ(settings.edVideoPositionX, -15);
    EXPECT_EQ(settings.edLogoPositionY, std::numeric_limits<int>::min());
    EXPECT_EQ(settings.cbLogoScale, "321x1");
}

// Names fold as item texts do: a Turkish keyboard's İ and ı are i.
TEST(RenderSettingsText, NamesTakeTheTurkishIsAsI)
{
    // The names are spelled with the dotted capital İ and the dotless ı in different places.
    // Neither turns into a plain i by ordinary lower-casing alone, so the lookup has to fold them
    // itself.
    RenderSettings settings;
    for (const char *line : {"TRİM-START=3", "trım-end=4", "BİTRATE=900", "cbVİGNETTE=1", "cbGreyscale=1"})
        SetRenderSetting(settings, QString::fromUtf8(line), libraryItems());
    EXPECT_EQ(settings.edTimeStart, 3);
    EXPECT_EQ(settings.edTimeEnd, 4);
    EXPECT_EQ(settings.cbBitrate, "900");
    EXPECT_TRUE(settings.cbVignette);
    EXPECT_TRUE(settings.cbGreyscale);
    // The version line goes through the same folding. It is accepted without being a setting, and
    // reading carries on with the line after it.
    EXPECT_EQ(ReadRenderSettings({"SETTİNGSVERSİON=1", "speed=50"}, libraryItems()).tbVideoSpeed, 50);
}

// A settings line must not retitle the terminal or break the message.
TEST(RenderSettingsText, AnEchoedLineHasItsControlCharactersEscaped)
{
    // The name holds an escape character, a bell and a line break. In the message they appear as
    // \e, \x07 and \n, so the text stays on one line and a terminal receives only printable
    // characters.
    const QString line = QStringLiteral("\x1b]0;pwned\x07=1\nx");
    RenderSettings settings;
    EXPECT_EQ(ErrorTextOf([&] { SetRenderSetting(settings, line, libraryItems()); }),
              QStringLiteral("Geçersiz ayar satırı \"\\e]0;pwned\\x07=1\\nx\": bilinmeyen ayar adı"));
    // The same must hold for a value, and for the message that the file reader puts its line
    // number in front of.
    EXPECT_EQ(
        ErrorTextOf([&] { ReadRenderSettings({"bitrate=5\x1b[2J"}, libraryItems()); }),
        QStringLiteral("Satır 1: Geçersiz ayar satırı \"bitrate=5\\e[2J\": 1 ile 200000 arasında bir tam "
                       "sayı bekleniyor"));
}

} // namespace

// A settings file exactly as the program wrote it before readable names:
// control names, list indexes, the version line presets carried.
const QStringList oldFormatFile = {
    "SettingsVersion=1",   "cbRenderScale=2",    "cbBitrate=1500",    "cbExtension=mkv",
    "cbPreset=3",          "btnFullCPU=0",       "cbFlipVideo=1",     "cbAspectMode=1",
    "cbParallelJobs=1",    "edTimeStart=5",      "edTimeEnd=3",       "edCropLeft=640",
    "edCropTop=360",       "tbZoom=20",          "tbVideoSpeed=150",  "cbFilter=sun",
    "cbFrame=Gold",        "edVideoFront=0",     "cbVideoScale=30%",  "cbVideoPosition=2",
    "edVideoPositionX=-4", "edVideoPositionY=9", "cbLogo=Brand",      "cbLogoPosition=3",
    "edLogoPositionX=11",  "edLogoPositionY=12", "cbLogoScale=80x40", "tbFilterOpacity=70",
    "cbGreyscale=0",       "cbSepia=1",          "cbNegative=0",      "cbThermography=0",
    "cbBadDream=1",        "cbPosterize=0",      "cbLSD=0",           "cbVintage=1",
    "cbVignette=0",        "tbContrast=-5",      "tbBrightness=3",    "tbSaturation=20",
    "tbGamma=40",          "tbGammaRed=90",      "tbGammaGreen=80",   "tbGammaBlue=70",
    "cbPreviewScale=6",    "cbPreviewNoAudio=0"};

TEST(RenderSettingsTextOldFormat, AFileOfControlNamesAndIndexesLoadsTheSameValues)
{
    // List settings are given as indexes, pictures and typed values as text. The file also holds a
    // line for the retired cbParallelJobs, and edVideoFront as the control name of what is read
    // into cbVideoFront.
    const RenderSettings old = ReadRenderSettings(oldFormatFile, libraryItems());
    EXPECT_EQ(old.cbRenderScale, 2);
    EXPECT_EQ(old.cbExtension, "mkv");
    EXPECT_EQ(old.cbPreset, 3);
    EXPECT_EQ(old.edCropLeft, 640);
    EXPECT_EQ(old.cbFrameText, "Gold");
    EXPECT_EQ(old.cbVideoFront, 0);
    EXPECT_EQ(old.cbLogoPosition, 3);
    EXPECT_TRUE(old.cbBadDream);
    EXPECT_EQ(old.tbGammaBlue, 70);
    EXPECT_EQ(old.cbPreviewScale, 6);
    EXPECT_FALSE(old.cbPreviewNoAudio);

    // Written again it takes the readable names and item texts, and reads
    // back to the very same values.
    const QStringList rewritten = WriteRenderSettingsFile(old);
    // The indexes of the old file come out as item texts: size 2 as 1080p, preset 3 as Yavaş, flip
    // 1 as Yatay and preview size 6 as 240p.
    for (const char *line : {"size=1080p", "container=mkv", "speed-preset=Yavaş", "flip=Yatay",
                             "aspect=Bulanık Kenar", "frame=Gold", "preview-size=240p",
                             "frame-mode=Video çerçevenin arkasında kalsın", "crop-width=640"})
        EXPECT_TRUE(rewritten.contains(QString::fromUtf8(line))) << line;
    // The version line has to come first, and the read below has to get past it.
    EXPECT_EQ(rewritten.first(), RenderSettingsVersionLine());
    EXPECT_EQ(ReadRenderSettings(rewritten, libraryItems()), old);
}

// "Aynı Anda" was a render setting; files that hold it, under either name and
// with any value and as often as they hold it, still read, and the line
// changes nothing.
TEST(RenderSettingsTextOldFormat, RetiredSettingsAreReadAndChangeNothing)
{
    // The retired name comes four times, under both names and with different values, and must not
    // count as a setting given twice. The size line at the end shows that reading goes on after
    // them; 480p is index 4.
    const QStringList lines = {"parallel-jobs=2", "cbParallelJobs=1", "PARALLEL-JOBS=99", "parallel-jobs=1",
                               "size=480p"};
    RenderSettings expected;
    expected.cbRenderScale = 4;
    EXPECT_EQ(ReadRenderSettings(lines, libraryItems()), expected);
    RenderSettings settings;
    SetRenderSetting(settings, "parallel-jobs=3", libraryItems());
    EXPECT_EQ(settings, RenderSettings{});
    // The name is gone from the table, so it is accepted by the reading code and not through a
    // declaration. Callers that look up a setting by name get null for it.
    EXPECT_EQ(FindRenderSetting(u"parallel-jobs"), nullptr);
}

// Which of two lines of one setting in a file was meant cannot be known, so
// neither is taken: the reason names both lines. Name and alias are one.
TEST(RenderSettingsTextOldFormat, ASettingGivenTwiceInAFileIsRefusedNamingBothLines)
{
    // The quoted line is the second of the pair and the number in its reason is that of the first.
    // In the first case the empty line counts, so the pair is 1 and 3.
    const struct
    {
        QStringList lines;
        const char *message;
    } cases[] = {
        {{"cbRenderScale=4", "", "size=2160p"},
         "Satır 3: Geçersiz ayar satırı \"size=2160p\": bu ayar 1. satırda da verilmiş"},
        {{"SIZE=2160p", "tbZoom=20", "cbrenderscale=4"},
         "Satır 3: Geçersiz ayar satırı \"cbrenderscale=4\": bu ayar 1. satırda da verilmiş"},
        {{"bitrate=800", "BİTRATE=800"},
         "Satır 2: Geçersiz ayar satırı \"BİTRATE=800\": bu ayar 1. satırda da verilmiş"},
        {{"SettingsVersion=1", "tbZoom=20", "settingsversion=1"},
         "Satır 3: Geçersiz ayar satırı \"settingsversion=1\": bu ayar 1. satırda da verilmiş"},
    };
    // Equal values are no excuse: "bitrate=800" given twice is refused as well, once the İ in the
    // second name is folded. The version line follows the same rule.
    for (const auto &c : cases)
        EXPECT_EQ(ErrorTextOf([&] { ReadRenderSettings(c.lines, libraryItems()); }),
                  QString::fromUtf8(c.message))
            << c.lines.join(u'|').toStdString();
}

// Lists take their item text regardless of letter case (the Turkish i's
// included) as well as their index.
TEST(RenderSettingsText, ListsTakeTheirItemTextOrTheIndex)
{
    // All the settings in this table are stored as an index, so one kind of member pointer is
    // enough. Settings stored as text are checked after the loop.
    struct Case
    {
        const char *line;
        int RenderSettings::*member;
        int expected;
    };
    // A value can be an item text or an index: "720p" is found as a text and gives 3, while "6" is
    // no text in the list and is taken as index 6. The two spellings of "1080p dikey" both give 7,
    // so capital İ and small i meet in the comparison.
    const Case cases[] = {
        {"size=720p", &RenderSettings::cbRenderScale, 3},
        {"size=1080P DİKEY", &RenderSettings::cbRenderScale, 7},
        {"size=1080p dikey", &RenderSettings::cbRenderScale, 7},
        {"size=kare 1080", &RenderSettings::cbRenderScale, 9},
        {"size=6", &RenderSettings::cbRenderScale, 6},
        {"speed-preset=Normal", &RenderSettings::cbPreset, 2},
        {"speed-preset=EN HIZLI", &RenderSettings::cbPreset, 0},
        {"speed-preset=en yavaş", &RenderSettings::cbPreset, 4},
        {"aspect=SIĞDIR", &RenderSettings::cbAspectMode, 0},
        {"flip=yatay + dikey", &RenderSettings::cbFlipVideo, 3},
        // Under the control's name a text is still an item text.
        {"cbRenderScale=480p", &RenderSettings::cbRenderScale, 4},
        {"logo-position=1", &RenderSettings::cbLogoPosition, 1},
    };
    for (const Case &c : cases) {
        RenderSettings settings;
        SetRenderSetting(settings, QString::fromUtf8(c.line), libraryItems());
        EXPECT_EQ(settings.*c.member, c.expected) << c.line;
    }
    RenderSettings settings;
    // "MKV" matches in any letter case, but what is stored is the list's own "mkv", so the
    // settings hold a single spelling for each item.
    SetRenderSetting(settings, "container=MKV", libraryItems());
    EXPECT_EQ(settings.cbExtension, "mkv");
    SetRenderSetting(settings, "frame-share=30%", libraryItems());
    EXPECT_EQ(settings.cbVideoScale, "30%");
    // "720" is neither an item text, which would be "720p", nor an index from 0 to 10, and 11 is
    // one past the last index. A part of an item's text is therefore not enough.
    for (const char *line : {"size=720", "speed-preset=Orta", "container=wmv", "size=11"})
        EXPECT_FALSE(ErrorTextOf([&] {
                         SetRenderSetting(settings, QString::fromUtf8(line), libraryItems());
                     }).isEmpty())
            << line;
}
