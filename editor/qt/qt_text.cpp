/*
 * Converts the editor's byte strings for Qt. One function gives display text; the other two copy
 * the exact bytes into and out of a QByteArray.
 */
#include "editor/qt/qt_text.h"

#include <QStringDecoder>

namespace voxtrel::editor {

QString DisplayText(const std::string& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // A single invalid sequence makes the whole string fall back to Latin-1, where each byte is
    // one character.
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray ToBytes(const std::string& bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string FromBytes(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace voxtrel::editor
