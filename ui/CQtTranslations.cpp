/*
 * Keeps at most one of Qt's own translators installed in the application, held in a function-local
 * static that outlives each call. Apply removes the previous translator before it looks up the new
 * language. Only Japanese maps to a locale here, given either by its own name or by its English
 * name in any letter case.
 */
#include "ui/CQtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {
std::unique_ptr<QTranslator>& Installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}
} // namespace

QString CQtTranslations::LocaleOf(const QString& language) {
    const QString name = language.trimmed();
    if (name == QStringLiteral("日本語") ||
        name.compare(QLatin1String("Japanese"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("ja");
    }
    return {};
}

bool CQtTranslations::Apply(const QString& language) {
    std::unique_ptr<QTranslator>& installed = Installed();
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QString locale = LocaleOf(language);
    if (locale.isEmpty()) {
        return true;
    }
    auto translator = std::make_unique<QTranslator>();
    // Loads "qt_ja" from Qt's translations folder. If loading fails, the old translator is already
    // gone, so Qt's texts stay English.
    if (!translator->load(QStringLiteral("qt_") + locale,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}
