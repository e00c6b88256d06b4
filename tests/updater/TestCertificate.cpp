/*
 * Makes a P-256 key and a self-signed certificate with OpenSSL, carries both over to Qt's types as
 * PEM text in memory, and adds the certificate to the default TLS configuration. This happens once
 * per process, on the first call.
 */
#include "tests/updater/TestCertificate.h"

#include <QSslConfiguration>
#include <functional>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

// The data pointer leads into the BIO's own memory, so the bytes are copied out before the BIO is
// freed on return.
QByteArray Pem(const std::function<int(BIO *)> &write)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    write(bio.get());
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, size);
}

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so the extension is freed here.
void AddExtension(X509 *certificate, int id, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

TestCertificate MakeLoopbackCertificate()
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), &EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), &X509_free);
    X509 *x509 = certificate.get();
    // The field counts from zero: 2 means X.509 version 3, which extensions need.
    X509_set_version(x509, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    // Valid from an hour ago, for 24 hours from now.
    X509_gmtime_adj(X509_getm_notBefore(x509), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x509), 24 * 3600);
    X509_set_pubkey(x509, key.get());
    X509_NAME *name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(x509, name);
    // A client that connects to an IP address looks for it here among the alternative names.
    AddExtension(x509, NID_subject_alt_name, "IP:127.0.0.1");
    AddExtension(x509, NID_basic_constraints, "critical,CA:TRUE");
    // The signature covers all the fields above, so it has to come last.
    X509_sign(x509, key.get(), EVP_sha256());

    const QByteArray certificatePem = Pem([&](BIO *bio) { return PEM_write_bio_X509(bio, x509); });
    const QByteArray keyPem = Pem([&](BIO *bio) {
        return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return {QSslCertificate(certificatePem, QSsl::Pem), QSslKey(keyPem, QSsl::Ec, QSsl::Pem)};
}

} // namespace

const TestCertificate &TrustedLoopbackCertificate()
{
    static const TestCertificate certificate = [] {
        const TestCertificate made = MakeLoopbackCertificate();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(made.certificate);
        QSslConfiguration::setDefaultConfiguration(configuration);
        return made;
    }();
    return certificate;
}
