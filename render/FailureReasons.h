#pragma once

#include <QString>
#include <QStringList>

// What is known of a failed ffmpeg run besides its own words.
struct FailureFacts
{
    QStringList output;            // ffmpeg's whole output
    QString sourcePath;            // the file the job read
    int signal = 0;                // the signal that ended ffmpeg when it crashed, else 0
    bool outputFolderGone = false; // the output folder no longer exists after the run
};

// One Turkish sentence that tells the user why a render failed, for the
// failures users meet: a damaged or incomplete source, a file that is no
// video, a full disk, a missing permission, a codec the container cannot
// take, ffmpeg ended by a signal, an output folder that has gone. Empty for
// any other failure, which ffmpeg's own lines then explain alone.
QString FailureReasonText(const FailureFacts &facts);

// The signal's name as the system spells it ("SIGSEGV"); "sinyal N" for a
// number the system does not know.
QString SignalName(int signal);
