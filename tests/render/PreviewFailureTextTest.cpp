/*
 * Runs PreviewFailureText over a table of failures and compares the whole text, so the order of
 * the heading, the Turkish reason and the program's own lines is checked along with the words.
 */
#include "render/PreviewFailureText.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

// A failed preview is told as a failed render is: the program, a Turkish
// sentence from the same table where there is one, then its own last lines.
TEST(PreviewFailureText, TheReasonLeadsTheProgramsOwnLines)
{
    const QString source = QStringLiteral("/v/kesik.mp4");
    // The second line starts with the source path, as ffmpeg prints it, and the same path goes to
    // PreviewFailureText. Both lines must still come out unchanged below the sentence.
    const QStringList cut{QStringLiteral("[mov,mp4,m4a,3gp,3g2,mj2 @ 0x1] moov atom not found"),
                          source + QStringLiteral(": Invalid data found when processing input")};
    // The last field of a failure is the signal that ended the program, or 0: SIGSEGV gives
    // "ffmpeg çöktü (SIGSEGV)". In the "not started" case the second list is empty and its line is
    // still told, so the lines shown come from the first list.
    const struct
    {
        const char *name;
        PreviewFailure failure;
        QStringList expected;
    } cases[] = {
        {"cut mp4",
         {QStringLiteral("ffmpeg"), true, cut, cut, 0},
         QStringList{QStringLiteral("Önizleme hata ile bitti (ffmpeg):"),
                     QStringLiteral("Kaynak dosya eksik ya da bozuk: kayıt yarım kalmış olabilir.")} +
             cut},
        {"crash",
         {QStringLiteral("ffmpeg"), true, {QStringLiteral("x")}, {QStringLiteral("x")}, SIGSEGV},
         {QStringLiteral("Önizleme hata ile bitti (ffmpeg):"), QStringLiteral("ffmpeg çöktü (SIGSEGV)"),
          QStringLiteral("x")}},
        {"no known reason",
         {QStringLiteral("ffmpeg"),
          true,
          {QStringLiteral("Unknown option")},
          {QStringLiteral("Unknown option")},
          0},
         {QStringLiteral("Önizleme hata ile bitti (ffmpeg):"), QStringLiteral("Unknown option")}},
        {"not started",
         {QStringLiteral("ffplay"), false, {QStringLiteral("No such file")}, {}, 0},
         {QStringLiteral("Önizleme başlatılamadı (ffplay):"), QStringLiteral("No such file")}},
    };
    // Compared as std::string so that a mismatch prints readable text.
    for (const auto &c : cases)
        EXPECT_EQ(PreviewFailureText(c.failure, source).toStdString(), c.expected.join(u'\n').toStdString())
            << c.name;
}

} // namespace
