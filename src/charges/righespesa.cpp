// The expense rows of a document that the bank-charge and stamp-duty operations write.
#include "spesebanca.h"

#include "contesto.h"
#include "letteralisql.h"
#include "textcompare.h"
#include "utilgenerali.h"

// One manager shared by every function here, created on first use and kept afterwards. An alias
// that EsisteSpesaDoc or InserisciRigaSpesa hands back stays usable in later calls.
GestRecordset &mgRecSpeBan()
{
    static GestRecordset gestore;
    return gestore;
}

void UltimaRigaSpese(const QString &psTabSpese, int16_t piAnno, int32_t plNumRif, int32_t &plRiga)
{
    GestRecordset &rs = mgRecSpeBan();
    const QString alias = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                                  QStringLiteral("Select top 1 * from ") + psTabSpese + QStringLiteral(" where anno = ") +
                                      sqlEva::I(piAnno) + QStringLiteral(" AND NumRif = ") +
                                      sqlEva::L(plNumRif) +
                                      QStringLiteral(" order by Riga DESC"),
                                  false, dbOpenSnapshot);
    // The document's highest Riga, or 0 when it has no rows. A new row takes this value plus 1.
    plRiga = rs.NessunRecord(alias) ? 0 : rs.LeggiCampo(alias, u"Riga").toLong();
    rs.Chiudi(alias);
}

void EsisteSpesaDoc(QString &psAliasSpese, const QString &psTabSpese, int16_t piAnno, int32_t plNumRif,
                    const QString &psAliasPag, const QString &psSpesa)
{
    GestRecordset &rs = mgRecSpeBan();
    // An empty code takes the expense of the payment set's current row, so that set must already
    // sit on a row.
    const Variant spesa = UtilGenerali::Vuoto(Variant(psSpesa)) ? rs.ValoreCampo(psAliasPag, u"Spese.Spesa")
                                                                 : Variant(psSpesa);
    // Ordered so that "the first row of the code" is the same row on every engine.
    psAliasSpese = rs.Apri(*ggDbAzienda, gsNomeConn, psAliasSpese,
                           QStringLiteral("Select TOP 1 * from ") + psTabSpese + QStringLiteral(" where anno = ") +
                               sqlEva::I(piAnno) + QStringLiteral(" AND NumRif = ") +
                               sqlEva::L(plNumRif) + QStringLiteral(" AND Spesa = ") +
                               sqlEva::T(spesa) + QStringLiteral(" order by Riga"),
                           false, dbOpenDynaset);
}

// Fills the fields of the row being added or edited. The caller opens the change and stores it, as
// InserisciRigaSpesa does with AddNew and Update.
void ValorizzaRigaSpesa(const QString &psAliasSpese, const QString &psAliasPag, int16_t piNumScad,
                        const QString &psMoneta, const QString &psIva)
{
    GestRecordset &rs = mgRecSpeBan();
    // A lira document reads the Lire columns of Spese; any other currency reads the plain columns.
    const bool lire = textEquals(psMoneta, gsCodLira);
    const auto spesa = [&](QStringView campo) { return rs.ValoreCampo(psAliasPag, campo); };
    // A blank VAT code takes the expense's own code.
    rs.ScriviCampo(psAliasSpese, u"Iva", psIva.trimmed().isEmpty() ? spesa(u"Spese.Iva") : Variant(psIva));
    rs.ScriviCampo(psAliasSpese, u"Percentuale", spesa(u"Spese.Percentuale"));
    // The charge is per instalment; the limits stay those of one.
    const double perRata = UtilGenerali::ValoreNumerico(spesa(lire ? u"Spese.ImportoLire" : u"Spese.Importo"));
    // 1.50 per instalment over 4 instalments stores 6.00.
    rs.ScriviCampo(psAliasSpese, u"Importo", Variant(perRata * piNumScad));
    rs.ScriviCampo(psAliasSpese, u"ImportoMax", spesa(lire ? u"Spese.ImportoMaxLire" : u"Spese.ImportoMax"));
    rs.ScriviCampo(psAliasSpese, u"ImportoMin", spesa(lire ? u"Spese.ImportoMinLire" : u"Spese.ImportoMin"));
    // The footers of the suite know a stamp row by its own mark, not by its expense code: without
    // it the stamp would be charged as an expense and again as stamp duty.
    if (textEquals(spesa(u"Spese.TipoAddebito").text(), u"T"))
        rs.ScriviCampo(psAliasSpese, u"TipoAddebito", Variant(QStringLiteral("T")));
}

void InserisciRigaSpesa(QString &psAliasSpese, const QString &psTabSpese, int16_t piAnno, int32_t plNumRif,
                        const QString &psAliasPag, int16_t piNumScad, const QString &psMoneta, const QString &psIva)
{
    GestRecordset &rs = mgRecSpeBan();
    // The first insert opens an updatable set with no rows ("where false") and returns its alias
    // for later inserts.
    if (psAliasSpese.isEmpty())
        psAliasSpese = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                               QStringLiteral("Select * from ") + psTabSpese + QStringLiteral(" where false"), false,
                               dbOpenDynaset);
    int32_t ultima = 0;
    // Read before AddNew so the new row is numbered next: rows 1..3 make this one Riga 4.
    UltimaRigaSpese(psTabSpese, piAnno, plNumRif, ultima);
    rs.AddNew(psAliasSpese);
    rs.ScriviCampo(psAliasSpese, u"Anno", Variant(piAnno));
    rs.ScriviCampo(psAliasSpese, u"NumRif", Variant(plNumRif));
    rs.ScriviCampo(psAliasSpese, u"Riga", Variant(ultima + 1));
    rs.ScriviCampo(psAliasSpese, u"Spesa", rs.ValoreCampo(psAliasPag, u"Spese.Spesa"));
    rs.ScriviCampo(psAliasSpese, u"SoggRitAcc", rs.ValoreCampo(psAliasPag, u"Spese.SoggRitAcc"));
    ValorizzaRigaSpesa(psAliasSpese, psAliasPag, piNumScad, psMoneta, psIva);
    rs.Update(psAliasSpese);
}
