#pragma once

#include <QString>

// The outside services' fixed ids, read from resources/config.json (placeholders in
// the repository; the real values are set when the app is packaged).
namespace QVServiceKeys {

QString wechatAppId();         // "wx" and 16 hexadecimal digits
QString wechatUniversalLink(); // https on the product's web host, path "/agent/"
QString wechatMiniProgramId(); // "gh_" and 12 hexadecimal digits

} // namespace QVServiceKeys
