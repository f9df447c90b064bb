/*
 * Sets up libcurl handles the same way for every request and turns a failed transfer's code into a
 * sentence for the user; the global initialisation happens once, on the first handle.
 */
#include "HttpTransfer.h"

#include "ImageAddress.h"

#include <cstdlib>
#include <mutex>

namespace {

constexpr long kConnectSeconds = 30;

void InitialiseOnce() {
    static std::once_flag once;
    // call_once makes the global setup run once, even when downloads start handles on several
    // threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CurlHandle NewHttpTransfer(const QString& url) {
    InitialiseOnce();
    CurlHandle handle(curl_easy_init());
    if (!handle)
        return handle;
    CURL* curl = handle.get();
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    // libcurl then uses no signals for its timeouts, which a transfer on a thread of its own
    // needs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // An https address stays https through every redirect.
    const bool secure = url.startsWith(QStringLiteral("https:"), Qt::CaseInsensitive);
    // An http address may be redirected to https, never the other way; a refused redirect gives
    // CURLE_UNSUPPORTED_PROTOCOL.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Only a non-empty SSL_CERT_FILE replaces libcurl's default certificate store.
    if (const char* bundle = std::getenv("SSL_CERT_FILE"); bundle && *bundle)
        curl_easy_setopt(curl, CURLOPT_CAINFO, bundle);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tolvane");
    // A status of 400 or more ends the transfer as CURLE_HTTP_RETURNED_ERROR, with no body passed
    // on.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    return handle;
}

long HttpStatus(CURL* handle) {
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

QString HttpFailureText(const QString& url, CURLcode code, long status, const char* detail) {
    const QString shown = ShownAddress(url);
    const QString why =
        detail && *detail ? QString::fromUtf8(detail) : QString::fromUtf8(curl_easy_strerror(code));
    switch (code) {
    case CURLE_HTTP_RETURNED_ERROR:
        return QStringLiteral("The server refused '%1' with HTTP status %2.")
            .arg(shown)
            .arg(status);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Cannot connect securely to '%1': %2.").arg(shown, why);
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("'%1' was refused: it sends the download on to an address that is "
                              "not https (%2).")
            .arg(shown, why);
    default:
        return QStringLiteral("Cannot download '%1': %2.").arg(shown, why);
    }
}
