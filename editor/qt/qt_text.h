#pragma once
// The editor's texts are byte strings (file names, lines of the surface
// list) that must come back byte for byte; Qt shows Unicode. Widgets show
// the bytes as UTF-8 when they are valid UTF-8 and as Latin-1 otherwise, and
// keep the bytes themselves for reading back.

#include <QByteArray>
#include <QString>
#include <string>

namespace voxtrel::editor {

QString DisplayText(const std::string& bytes);
QByteArray ToBytes(const std::string& bytes);
std::string FromBytes(const QByteArray& bytes);

}  // namespace voxtrel::editor
