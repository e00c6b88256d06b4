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

// The certificate of this test process, made on first use and trusted by
// its network requests from then on. One serves every test: Qt's TLS layer
// keeps the trusted certificates it has started with.
const TestCertificate &TrustedLoopbackCertificate();
