// One transfer from a web server through libcurl, set up as every transfer
// of an image is: the certificate verified against the system's store (or
// the bundle SSL_CERT_FILE names, as OpenSSL reads it), https never sent on
// to plain http, no compressed encoding, a bounded wait for the connection;
// and the texts that say why one failed.
#pragma once

#include <QString>

#include <curl/curl.h>

#include <memory>

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// A transfer of `url`, set up; null when libcurl could not make one.
CurlHandle NewHttpTransfer(const QString& url);

// Why a transfer of `url` gave no data: the certificate, the connection,
// the server's status (`status` when it answered), a redirect to plain http.
QString HttpFailureText(const QString& url, CURLcode code, long status, const char* detail);

// The HTTP status of the transfer's last answer; 0 when none came.
long HttpStatus(CURL* handle);
