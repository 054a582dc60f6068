#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A folder of the fuzz run where each input is written as a file before it is loaded.
class FuzzFolder {
public:
    static FuzzFolder& Instance() {
        static FuzzFolder folder;
        return folder;
    }
    QString Path() const { return m_dir.path(); }
    QString WriteInput(const QString& name, const uint8_t* data, size_t size) const {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
        }
        return path;
    }

private:
    FuzzFolder() = default;
    QTemporaryDir m_dir;
};
