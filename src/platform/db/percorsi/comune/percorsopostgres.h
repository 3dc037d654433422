#pragma once
// What the two routes to a PostgreSQL server share (libpq on Qt's own client, and ODBC): the
// session's wait for another user's lock, the server's catalogue, the backend's session, and
// the failure of a transaction the server gave up.
#include "percorsoqt.h"

class PercorsoPostgres : public PercorsoQt {
public:
    explicit PercorsoPostgres(QString nomeQt);

    void impostaAttesaBlocchi(int ms) override;
    // The insert returns, with the row, whether the fields left to the table are Null.
    bool nulleDallInserimento() const override { return true; }
    // The backend's process and start, from pg_stat_activity.
    QString sessioneServer() override;
    std::optional<bool> sessioneAttiva(const QString &sessione) override;

protected:
    // The table as the server's catalogue describes it; `righePerRiga`: the result read row by row.
    std::shared_ptr<const TabellaCatalogo> tabellaDelServer(const QString &nome, bool righePerRiga);
    // The failure of a transaction the server rolled back (its commit is no success).
    static GuastoMotore transazionePersa();
};
