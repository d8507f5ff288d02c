#pragma once
// Small bridges between the engine's std::string / string_view texts and Qt's QString.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>
#include <string_view>

namespace quelm::app {

inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToStdString(const QString& text) {
  return text.toStdString();
}

// File names go to the engine in the encoding of the local file system.
inline std::string ToLocalPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

}  // namespace quelm::app
