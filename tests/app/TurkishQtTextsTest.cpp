/*
 * Checks that Qt's own "Cancel" text reads "İptal" once InstallTurkishQtTexts has succeeded.
 */
#include "app/TurkishQtTexts.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(TurkishQtTexts, QtsOwnDialogButtonsSpeakTurkish)
{
    ASSERT_TRUE(InstallTurkishQtTexts());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("İptal"));
}
