#pragma once
// What sets one engine's SQL apart, as the writers of a translation need it: its words for
// true, false, today and now; its literals; how a text compares without regard to case; and how
// it carries what Jet has and the engine lacks, through the engine's own writer, which it
// chooses (scrittoresql.h). The writers hold one and never ask which engine it is.
#include "currency.h"
#include "motoredb.h"
#include "tipicampo.h"
#include "vbdate.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

struct Albero;
struct Traduzione;
class Catalogo;

// A value written between two pieces, `serve` the binding its inside needs (as the writers count it).
struct Avvolto {
    const char *apre;
    const char *chiude;
    int serve = 0;
};

// One side of a comparison of texts, for the choice of where the comparison's case rule goes.
struct LatoTesto {
    bool sinistro = false;        // the left side
    bool colonna = false;         // a text column (which holds its case rule itself)
    bool letterale = false;       // a text literal
    bool altro = false;           // there is another side
    bool altroColonna = false;
    bool altroLetterale = false;
};

class Dialetto {
public:
    virtual ~Dialetto() = default;
    virtual MotoreDb motore() const = 0;

    // The statement's tree written in the engine's SQL by the engine's writer (scrittoresql.h).
    virtual Traduzione scrivi(const Albero &a, Catalogo &c) const = 0;
    // Whether this side of a text comparison takes the case rule (`senzaMaiuscole`).
    virtual bool senzaMaiuscoleSu(const LatoTesto &lato) const = 0;

    virtual const char *vero() const = 0;
    virtual const char *falso() const = 0;
    virtual const char *oggi() const = 0;
    virtual const char *adesso() const = 0;
    // A condition as a value: -1 or 0, Null kept.
    virtual Avvolto condizioneComeValore() const = 0;
    // A text compared or sorted without regard to case.
    virtual Avvolto senzaMaiuscole() const = 0;
    // The average of amounts (four decimals), and of other typed numbers.
    virtual Avvolto mediaValuta() const = 0;
    virtual Avvolto mediaNumeri() const = 0;
    // A column compared with a bound value, Null equal to Null.
    virtual const char *ugualeONullo() const = 0;
    // A text column compared with bytes bound as the engine stored them, where it stores a text
    // that is not one (an engine that checks no encoding; elsewhere as ugualeONullo).
    virtual const char *ugualeMemorizzato() const = 0;
    // What a SELECT of a row adds to take the row as a change would ("" where a transaction
    // holds the whole database).
    virtual const char *bloccaRiga() const = 0;
    // What puts Null lowest in a sort, as Jet sorts ("" when the engine does by itself).
    virtual const char *nulliComeJet(bool discendente) const = 0;
    // Whether the engine takes the statements that change a transaction's isolation ("SET
    // TRANSACTION ISOLATION LEVEL ...") once the transaction has begun, as an SQL server of the
    // suite did.
    virtual bool isolamentoInTransazione() const = 0;
    // A value that is 1 when every one of the columns is Null and 0 otherwise, for an insert's
    // RETURNING.
    virtual QString tuttiNulli(const QStringList &colonne) const = 0;

    // A number literal as an amount (raises overflow beyond the currency's range where the
    // engine holds amounts as whole numbers), and as a double.
    virtual QString valuta(QStringView numero) const = 0;
    virtual QString doppio(QStringView numero) const = 0;
    // A date literal; an ISO date text written against a date column.
    virtual QString data(const Date &d, bool conOra) const = 0;
    virtual QString dataDaTesto(const Date &d, const QString &testo, bool conOra) const = 0;
    // How the engine takes a bound amount and a bound date (`conOra`: with its time), and the
    // type of a bound Null of those fields (Valuta, Data, DataOra), as ODBC wants it typed.
    virtual QVariant valutaLegata(const Currency &c) const = 0;
    virtual QVariant dataLegata(const Date &d, bool conOra) const = 0;
    virtual QMetaType tipoLegato(TipoCampo tipo) const = 0;
    // Whether the engine folds unquoted names to lower case (the schema's names are so).
    virtual bool nomiMinuscoli() const = 0;
    // A name (table, column, alias) as the engine needs it written.
    QString nome(QStringView nome) const;
};

// The dialect of an engine; each lives as long as the program.
const Dialetto &dialetto(MotoreDb motore);
