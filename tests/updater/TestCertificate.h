#pragma once

#include <QSslCertificate>
#include <QSslKey>

// A throwaway self-signed certificate for 127.0.0.1 (its key made anew on
// every run, never stored), for a loopback https server in the tests.
struct TestCertificate
{
    QSslCertificate certificate;
    QSslKey key;
};

TestCertificate MakeLoopbackCertificate();

// Makes this process's network requests trust the certificate from now on.
void TrustForThisProcess(const QSslCertificate &certificate);
