#include "encoding/RenderSettingsText.h"
#include "tests/support/ErrorTextOf.h"
#include "tools/Text.h"

#include <gtest/gtest.h>

namespace {

PictureItems libraryItems()
{
    return {{"Yok", "Rain", "sun"},
            {"Yok", "Kalvesta Özel 1", "Kalvesta Özel 2", "Kalvesta Özel 3", "Kalvesta Özel 4", "Gold"},
            {"Yok", "Brand"}};
}

TEST(RenderSettingsText, WritesEveryMemberByNameWithDefaults)
{
    const QStringList lines = WriteRenderSettings(RenderSettings{});
    EXPECT_EQ(lines.size(), 45); // "aspect" came after "flip", "parallel-jobs" after it
    for (const char *line :
         {"size=720p",       "aspect=Sığdır",     "bitrate=5000",     "container=mp4",
          "full-cpu=1",      "zoom=10",           "speed=100",        "filter=Yok",
          "frame=Yok",       "logo=Yok",          "frame-share=30%",  "speed-preset=En Hızlı",
          "logo-size=50x50", "filter-opacity=50", "greyscale=0",      "contrast=10",
          "gamma-red=100",   "preview-size=360p", "preview-silent=1", "parallel-jobs=Otomatik",
          "flip=Yok",        "trim-start=0",      "crop-width=0",     "frame-x=0"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
}

TEST(RenderSettingsText, RoundTripFollowsTheLibraryByText)
{
    RenderSettings changed;
    changed.cbRenderScale = 6;
    changed.cbBitrate = "1234 typed";
    changed.cbExtension = "mkv";
    changed.edTimeStart = -7;
    changed.edCropLeft = std::numeric_limits<int>::min();
    changed.tbZoom = 100;
    changed.tbVideoSpeed = 5;
    changed.cbFilter = 2;
    changed.cbFilterText = "sun";
    changed.cbFrame = 2;
    changed.cbFrameText = "Kalvesta Özel 2";
    changed.cbLogo = 1;
    changed.cbLogoText = "Brand";
    changed.cbLogoScale = "120X80";
    changed.cbVideoScale = "1%";
    changed.cbSepia = true;
    changed.tbContrast = -20;
    changed.cbPreviewNoAudio = false;
    EXPECT_EQ(ReadRenderSettings(WriteRenderSettings(changed), libraryItems()), changed);

    // The library changed meanwhile: the picture keeps its name, not its index.
    PictureItems grown = libraryItems();
    grown.filter.insert(1, "Aurora");
    const RenderSettings read = ReadRenderSettings(WriteRenderSettings(changed), grown);
    EXPECT_EQ(read.cbFilter, 3);
    EXPECT_EQ(read.cbFilterText, "sun");
}

TEST(RenderSettingsText, ReadsOverBaseWithTheSettingsFileLookUp)
{
    RenderSettings base;
    base.cbPreset = 4;
    const RenderSettings read = ReadRenderSettings(
        {"", "TBZOOM=25", "tbZoom=30", "cbframe=kalvesta özel 3", "cbLogo=brand"}, libraryItems(), base);
    EXPECT_EQ(read.cbPreset, 4);
    EXPECT_EQ(read.tbZoom, 25);
    EXPECT_EQ(read.cbFrame, 3);
    EXPECT_EQ(read.cbFrameText, "Kalvesta Özel 3");
    EXPECT_EQ(read.cbLogoText, "Brand");
}

TEST(RenderSettingsText, NoSelectionIsWrittenAsNone)
{
    RenderSettings none;
    none.cbLogo = -1;
    none.cbLogoText.clear();
    EXPECT_TRUE(WriteRenderSettings(none).contains("logo=Yok"));
}

struct BadLine
{
    const char *line;
    const char *reason;
};

TEST(RenderSettingsText, ReportsTheLineThatDoesNotFit)
{
    const BadLine cases[] = {
        {"cbColour=1", "bilinmeyen ayar adı"},
        {"tbZoom", "ad=değer biçiminde değil"},
        {"tbZoom=9", "değer 10 ile 100 arasında olmalı"},
        {"tbVideoSpeed=201", "değer 5 ile 200 arasında olmalı"},
        {"cbRenderScale=10", "değer 0 ile 9 arasında olmalı"},
        {"edTimeStart=1.5", "tam sayı bekleniyor"},
        {"edCropTop=99999999999", "tam sayı bekleniyor"},
        {"cbSepia=yes", "0 ya da 1 bekleniyor"},
        {"cbExtension=mov", "listede böyle bir öğe yok"},
        {"cbVideoScale=30", "listede böyle bir öğe yok"},
        {"cbFilter=Moon", "listede böyle bir öğe yok"},
        {"cbFilterText=Rain", "bilinmeyen ayar adı"},
    };
    for (const BadLine &c : cases) {
        const QString line = QString::fromUtf8(c.line);
        const QString expected =
            QStringLiteral("Geçersiz ayar satırı \"%1\": %2").arg(line, QString::fromUtf8(c.reason));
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
        RenderSettings settings;
        EXPECT_EQ(ErrorTextOf([&] { SetRenderSetting(settings, line, libraryItems()); }),
                  QStringLiteral("Geçersiz ayar satırı \"%1\": değerde NUL karakteri var").arg(line));
        EXPECT_EQ(settings, RenderSettings{});
    }
}

TEST(RenderSettingsText, SetAcceptsFreeTextAndNegativeNumbers)
{
    RenderSettings settings;
    SetRenderSetting(settings, "cbBitrate=12k", libraryItems());
    SetRenderSetting(settings, "edVideoPositionX=-15", libraryItems());
    SetRenderSetting(settings, "cbLogoScale=a=b", libraryItems());
    EXPECT_EQ(settings.cbBitrate, "12k");
    EXPECT_EQ(settings.edVideoPositionX, -15);
    EXPECT_EQ(settings.cbLogoScale, "a=b");
}

} // namespace

// A settings file exactly as the program wrote it before readable names:
// control names, list indexes, the version line presets carried.
const QStringList oldFormatFile = {
    "SettingsVersion=1",   "cbRenderScale=2",    "cbBitrate=1500",    "cbExtension=mkv",
    "cbPreset=3",          "btnFullCPU=0",       "cbFlipVideo=1",     "cbAspectMode=1",
    "cbParallelJobs=1",    "edTimeStart=5",      "edTimeEnd=-3",      "edCropLeft=640",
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
    const RenderSettings old = ReadRenderSettings(oldFormatFile, libraryItems());
    EXPECT_EQ(old.cbRenderScale, 2);
    EXPECT_EQ(old.cbExtension, "mkv");
    EXPECT_EQ(old.cbPreset, 3);
    // Items that are numbers themselves: an old index stays an index, and
    // keeps its meaning though "Otomatik" now stands in front: two jobs.
    EXPECT_EQ(RenderSettingsItems::ParallelJobs().value(old.cbParallelJobs), "2");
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
    for (const char *line : {"size=1080p", "container=mkv", "speed-preset=Yavaş", "parallel-jobs=2",
                             "flip=Yatay", "aspect=Bulanık Kenar", "frame=Gold", "preview-size=240p",
                             "frame-mode=Video çerçevenin arkasında kalsın", "crop-width=640"})
        EXPECT_TRUE(rewritten.contains(QString::fromUtf8(line))) << line;
    EXPECT_EQ(rewritten.first(), RenderSettingsVersionLine());
    EXPECT_EQ(ReadRenderSettings(rewritten, libraryItems()), old);
}

TEST(RenderSettingsTextOldFormat, NameAndAliasAreOneSettingTheFirstLineCounts)
{
    EXPECT_EQ(ReadRenderSettings({"cbRenderScale=4", "size=2160p"}, libraryItems()).cbRenderScale, 4);
    EXPECT_EQ(ReadRenderSettings({"SIZE=2160p", "cbRenderScale=4"}, libraryItems()).cbRenderScale, 0);
}

// Lists take their item text regardless of letter case (the Turkish i's
// included) as well as their index.
TEST(RenderSettingsText, ListsTakeTheirItemTextOrTheIndex)
{
    struct Case
    {
        const char *line;
        int RenderSettings::*member;
        int expected;
    };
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
        // Under the readable name a number that is an item is that item.
        {"parallel-jobs=2", &RenderSettings::cbParallelJobs, 2},
        {"parallel-jobs=OTOMATİK", &RenderSettings::cbParallelJobs, kAutomaticJobs},
        // A bare index counts as it did before "Otomatik" went in front:
        // index 0 was one job, index 1 two.
        {"parallel-jobs=0", &RenderSettings::cbParallelJobs, 1},
        {"cbParallelJobs=0", &RenderSettings::cbParallelJobs, 1},
        {"cbParallelJobs=1", &RenderSettings::cbParallelJobs, 2},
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
    SetRenderSetting(settings, "container=MKV", libraryItems());
    EXPECT_EQ(settings.cbExtension, "mkv");
    SetRenderSetting(settings, "frame-share=30%", libraryItems());
    EXPECT_EQ(settings.cbVideoScale, "30%");
    for (const char *line : {"size=720", "speed-preset=Orta", "container=mov", "size=10"})
        EXPECT_FALSE(ErrorTextOf([&] {
                         SetRenderSetting(settings, QString::fromUtf8(line), libraryItems());
                     }).isEmpty())
            << line;
}
