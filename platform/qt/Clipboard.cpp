/*
 * Backs the program's clipboard with Qt's, holding no data of its own. Writing and reading choose
 * the same way between Qt's text and a MIME type derived from the format's name, so what is stored
 * under a format is found again under it. Text crosses as UTF-8 bytes in both directions.
 */
#include "os/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <cctype>

#include "qt/Common.h"
#include "qt/QtClipboard.h"

namespace qtview {

namespace {
bool IsText(const os::ClipboardFormat& f) {
    return f.id == os::CF_TEXT || f.id == os::CF_UNICODETEXT || f.name == "text/plain";
}

// Null unless a QApplication exists; each caller checks, because Qt's clipboard needs a GUI
// application.
QClipboard* Board() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::clipboard() : nullptr;
}

class SystemClipboardBackend final : public os::ClipboardBackend {
  public:
    bool Empty() override {
        QClipboard* cb = Board();
        if (!cb) return false;
        cb->clear();
        return true;
    }

    bool SetData(const os::ClipboardFormat& format, std::vector<uint8_t> data) override {
        QClipboard* cb = Board();
        if (!cb) return false;
        // The clipboard keeps what it holds in other formats.
        auto* md = new QMimeData();
        // setMimeData replaces the whole content, so the present formats are copied first into the
        // new object, which the clipboard then owns.
        if (const QMimeData* cur = cb->mimeData()) {
            for (const QString& f : cur->formats()) md->setData(f, cur->data(f));
        }
        const QByteArray bytes(reinterpret_cast<const char*>(data.data()),
                               static_cast<qsizetype>(data.size()));
        if (IsText(format)) {
            md->setText(QString::fromUtf8(bytes));
        } else {
            md->setData(detail::Q(MimeTypeFor(format.name)), bytes);
        }
        cb->setMimeData(md);
        return true;
    }

    std::optional<std::vector<uint8_t>> GetData(const os::ClipboardFormat& format) override {
        QClipboard* cb = Board();
        const QMimeData* cur = cb ? cb->mimeData() : nullptr;
        if (!cur) return std::nullopt;
        QByteArray bytes;
        if (IsText(format)) {
            if (!cur->hasText()) return std::nullopt;
            bytes = cur->text().toUtf8();
        } else {
            const QString mime = detail::Q(MimeTypeFor(format.name));
            // An absent format gives nullopt, while one present with no bytes gives an empty
            // vector.
            if (!cur->hasFormat(mime)) return std::nullopt;
            bytes = cur->data(mime);
        }
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
};
}  // namespace

// Names with a slash pass unchanged; otherwise "Rich Text (1)" becomes
// "application/x-rich-text-1".
std::string MimeTypeFor(std::string_view format) {
    if (format.find('/') != std::string_view::npos) return std::string(format);
    std::string r = "application/x-";
    bool dash = false;
    for (unsigned char c : format) {
        if (std::isalnum(c)) {
            // A run of other characters yields one dash, written only before the next letter or
            // digit, so none trails.
            if (dash && r.back() != '-') r += '-';
            dash = false;
            r += static_cast<char>(std::tolower(c));
        } else {
            dash = true;
        }
    }
    // True only when the name had no letter or digit, leaving "application/x".
    if (r.back() == '-') r.pop_back();
    return r;
}

std::shared_ptr<os::ClipboardBackend> MakeSystemClipboard() {
    if (!Board()) return nullptr;
    return std::make_shared<SystemClipboardBackend>();
}

}  // namespace qtview
