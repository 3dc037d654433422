#include "configurazionerun.h"

#include "companyfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

QString configurazioneRun()
{
    static const std::unique_ptr<QTemporaryDir> cartella = [] {
        auto dir = std::make_unique<QTemporaryDir>();
        QFile f(dir->filePath(QStringLiteral("servermenu.ini")));
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("configurazione di evasord_run non scritta");
        QByteArray testo = "[Server]\nUtente=mario\n\n[ParametriMenu]\n";
        const QMap<QString, QString> parametri = suite::menuParameters();
        for (auto it = parametri.cbegin(); it != parametri.cend(); ++it) {
            // a value beginning with "@" would be read as a typed one
            const QString valore = it.value().startsWith(u'@') ? u'@' + it.value() : it.value();
            testo += (it.key() + u'=' + valore + u'\n').toUtf8();
        }
        f.write(testo);
        return dir;
    }();
    return cartella->filePath(QStringLiteral("servermenu.ini"));
}
