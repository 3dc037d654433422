#include "ripristinomovimenti.h"

#include "codiciblocco.h"
#include "connessionedb.h"
#include "contesto.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "ripristinoordini.h"
#include "serviziEvasione.h"
#include "transazionecomune.h"

#include <algorithm>
#include <optional>

using namespace sqlEva;

namespace ripristino {

namespace {

// The criteria the movements are completed under (a cash sale, each of its movement's order
// type), put back as they were however the completion ends: the rest of the recovery, and a run
// started next from the same window, go on with the request's own.
class RichiestaDaRimettere {
public:
    explicit RichiestaDaRimettere(scEvaOrdVen &eva)
        : m_eva(eva), m_corrispettivo(eva.obEvACorrisp), m_tipoOrdine(eva.osFattDocOrd)
    {
    }
    ~RichiestaDaRimettere()
    {
        m_eva.obEvACorrisp = m_corrispettivo;
        m_eva.osFattDocOrd = m_tipoOrdine;
    }
    RichiestaDaRimettere(const RichiestaDaRimettere &) = delete;
    RichiestaDaRimettere &operator=(const RichiestaDaRimettere &) = delete;

private:
    scEvaOrdVen &m_eva;
    const bool m_corrispettivo;
    const QString m_tipoOrdine;
};

QString chiaveMovimento(const Chiave &mov)
{
    return QStringLiteral(" Where Anno = ") + sqlEva::L(mov.anno) + QStringLiteral(" AND NumReg = ") + sqlEva::L(mov.numero);
}

QString nomeMovimento(const Chiave &mov)
{
    return QStringLiteral("Movimento di magazzino n.reg %1 anno %2").arg(mov.numero).arg(mov.anno);
}

// The orders the rows of the movement come from, posted or still to post.
std::vector<Chiave> ordiniDelMovimento(const Chiave &mov)
{
    std::vector<Chiave> out;
    for (const char *tabella : {"MovMagDettApp", "MovMagDett"})
        for (const Chiave &o : chiavi(QStringLiteral("Select AnnoRifProv, NumRifProv from ") + QLatin1String(tabella)
                                      + chiaveMovimento(mov) + QStringLiteral(" AND TipoProv = 'O'")))
            if (std::find(out.begin(), out.end(), o) == out.end())
                out.push_back(o);
    return out;
}

bool movimentoSenzaRighe(const Chiave &mov)
{
    return !CiSonoRighe(QStringLiteral("from MovMagDettApp") + chiaveMovimento(mov))
           && !CiSonoRighe(QStringLiteral("from MovMagDett") + chiaveMovimento(mov));
}

// The order a movement without rows was numbered for: the one order of its number the user's
// run holds with its lines taken (a run numbers a movement once it has taken the lines). None
// when there is no such order, or two of different years.
std::optional<Chiave> ordineDelMovimentoVuoto(const MovimentoFermo &m)
{
    std::optional<Chiave> trovato;
    for (const Chiave &o : chiavi(QStringLiteral("Select Anno, NumReg") + bloccoDellUtente(CodiceBlocco::Ordine())
                                  + QStringLiteral(" AND NumReg = ") + sqlEva::L(m.numRifOrdine))) {
        if (!inCorso(o))
            continue;
        if (trovato)
            return std::nullopt;
        trovato = o;
    }
    return trovato;
}

// A movement the run stopped before it got a row, whose order is not known: the header goes with
// its lock, in one transaction.
void eliminaMovimentoVuoto(const Chiave &mov)
{
    TransazioneComune insieme(true);
    ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete * from MovMagTes") + chiaveMovimento(mov));
    ggDbAzienda->Esegui(gsNomeConn, QStringLiteral("Delete * from LockGest Where Tipo = ") + T(CodiceBlocco::Movimento())
                                        + QStringLiteral(" AND Anno = ") + sqlEva::L(mov.anno) + QStringLiteral(" AND NumReg = ")
                                        + sqlEva::L(mov.numero) + QStringLiteral(" AND Utente = ") + T(ggMenuClient->NomeUtente()));
    insieme.conferma();
}

// The movement of order `o` completed in the engine's recovery mode with the lines the run had
// not moved, its rows numbered on, posted as far as it was not, then the order's state and
// release. The order type is the movement's own, whose causals the conversion uses.
void completaMovimento(scEvaOrdVen &eva, const Chiave &mov, const Chiave &o, bool &esci)
{
    const std::vector<std::vector<Variant>> testata =
        valori(QStringLiteral("Select FattDocumento from MovMagTes") + chiaveMovimento(mov), 1);
    if (testata.empty()) {
        eva.AccodaErroreEva(0, nomeMovimento(mov) + QStringLiteral(": manca la testata"));
        esci = true;
        return;
    }
    eva.osFattDocOrd = testata.front().front().text();
    QString errore;
    if (eva.LetCtrFatDocOrdErr(errore)) {
        eva.AccodaErroreEva(0, errore);
        esci = true;
        return;
    }
    if (!rileggi(eva, o, 0, mov, esci))
        return;
    // A movement already begun is completed only by the conversion of its order.
    if (controllaDaRiprendere(eva, o, true)) {
        esci = true;
        return;
    }
    eva.miAnnoMov = mov.anno;
    eva.msRidMovTes = eva.mgRecs().Apri(*ggDbAzienda, gsNomeConn, QString(),
                                        QStringLiteral("Select * from MovMagTes") + chiaveMovimento(mov), false,
                                        dbOpenDynaset);
    eva.servizi().EvadeDettCorrisp(eva, esci, true);
    eva.PostEvasioneDett(int16_t{1}, esci);
}

} // namespace

std::vector<MovimentoFermo> movimentiFermi()
{
    std::vector<MovimentoFermo> out;
    for (const std::vector<Variant> &r :
         valori(QStringLiteral("Select Anno, NumReg, PadreNumReg") + bloccoDellUtente(CodiceBlocco::Movimento()) +
                    QStringLiteral(" AND PadreTipo = ") + T(CodiceBlocco::Ordine()) + QStringLiteral(" Order by Anno, NumReg"),
                3))
        out.push_back({{r[0].toInteger(), r[1].toLong()}, r[2].toLong()});
    return out;
}

void recuperaMovimenti(scEvaOrdVen &eva, std::vector<Chiave> &lasciati)
{
    const RichiestaDaRimettere rimessa(eva);
    eva.obEvACorrisp = true;
    for (const MovimentoFermo &m : movimentiFermi()) {
        if (eva.DatabasePerso())
            break;
        std::vector<Chiave> ordini = ordiniDelMovimento(m.mov);
        if (ordini.empty() && movimentoSenzaRighe(m.mov)) {
            // Completed for its order rather than numbered again, which would leave its number
            // unused once another program numbered past it.
            if (const std::optional<Chiave> o = ordineDelMovimentoVuoto(m)) {
                ordini.push_back(*o);
            } else {
                giornale(QStringLiteral("ripristino"),
                         QStringLiteral("Movimento %1/%2 senza righe: eliminato").arg(m.mov.anno).arg(m.mov.numero));
                eliminaMovimentoVuoto(m.mov);
                continue;
            }
        }
        if (ordini.size() != 1 || ordini.front().numero != m.numRifOrdine) {
            eva.msFase = FaseRipristino();
            eva.AccodaErroreEva(0, nomeMovimento(m.mov)
                                       + QStringLiteral(": le sue righe non vengono solo dall'ordine n.rif %1, movimento"
                                                        " non completato")
                                             .arg(m.numRifOrdine));
            lasciati.insert(lasciati.end(), ordini.begin(), ordini.end());
            lasciati.push_back({0, m.numRifOrdine});
            continue;
        }
        const Chiave &o = ordini.front();
        giornale(QStringLiteral("ripristino"), QStringLiteral("Ordine %1/%2: movimento %3/%4 da completare")
                                                   .arg(o.anno)
                                                   .arg(o.numero)
                                                   .arg(m.mov.anno)
                                                   .arg(m.mov.numero));
        bool esci = false;
        try {
            completaMovimento(eva, m.mov, o, esci);
        } catch (const AppError &e) {
            eva.AccodaErroreEva(e.number(), e.description());
            esci = true;
        }
        if (esci) {
            eva.msFase = FaseRipristino();
            eva.AccodaErroreEva(0, nomeMovimento(m.mov)
                                       + QStringLiteral(" dell'ordine %1/%2 non completato").arg(o.anno).arg(o.numero));
            lasciati.push_back(o);
        }
    }
}

} // namespace ripristino
