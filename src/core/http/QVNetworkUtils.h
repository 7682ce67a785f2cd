#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <functional>

class QVBaseRequest;

class QVNetworkUtils {
public:
    // MD5 of the UTF-8 bytes as 32 lower-case hexadecimal digits.
    static QString md5StringFromString(const QString &string);
    // The encoding named by the response's charset, as QStringDecoder takes it; UTF-8 when
    // it names none or one Qt does not know.
    static QString stringEncodingWithRequest(const QVBaseRequest &request);
    static QString decodedString(const QByteArray &data, const QString &encodingName);
    // Not empty and readable as resume data (a JSON object) without error.
    static bool validateResumeData(const QByteArray &data);

    // Log lines never carry these values: tokens, codes, sessions, secrets, WeChat ids.
    static QString redactedUrl(const QString &url);
    static QString redactedArguments(const QVariantMap &arguments);
    static bool isSecretKey(const QString &key);

    // The framework's log: silent unless the "vesmar.http" debug category is on, or a
    // test sink is set. Lines reach it already redacted.
    static void log(const QString &line);
    static void setLogSink(std::function<void(const QString &)> sink); // empty: back to silent
};
