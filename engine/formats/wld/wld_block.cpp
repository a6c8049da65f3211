/*
 * Matches the words of a block against the tables its caller passes in and answers with a number
 * the caller can branch on. No state is kept between calls except the caller's pos, which moves
 * behind a word only when that word is accepted.
 */
#include "formats/wld/wld_block.h"

#include <cctype>
#include <string>

#include "core/log/engine_log_text.h"
#include "core/log/report.h"

namespace wld {

namespace {

void report(const char *text) {
    if (report_switch) report_error(2, text);
}

// The word equals the upper-case keyword without regard to case (a quoted word never does);
// with `prefix` it only begins with it.
bool word_is(const word &w, const char *keyword, bool prefix = false) {
    if (w.quoted) return false;
    std::size_t i = 0;
    for (; keyword[i]; ++i) {
        if (i >= w.text.size() || std::toupper(static_cast<unsigned char>(w.text[i])) != keyword[i]) return false;
    }
    return prefix || i == w.text.size();
}

}  // namespace

int next_in_block(const text_view &text, std::size_t &pos, const block_grammar &grammar, word &w, bool &lost) {
    if (!text.next_word(pos, text.size(), w)) {
        // Set here but not cleared on the other paths, so the caller clears it beforehand.
        lost = true;
        report(grammar.lost_message);
        return block_fault;
    }
    // Keywords come before the end word: with end_by_prefix, a keyword that begins like the end
    // word is still taken as a keyword.
    for (std::size_t i = 0; i < grammar.keywords.size(); ++i) {
        if (word_is(w, grammar.keywords[i])) {
            pos = w.end;
            return static_cast<int>(i);
        }
    }
    if (word_is(w, grammar.end_word, grammar.end_by_prefix)) {
        pos = w.end;
        return block_end;
    }
    pos = w.start;
    for (const refused_word &r : grammar.refused) {
        if (word_is(w, r.word)) {
            report(r.message);
            return block_fault;
        }
    }
    report(grammar.unknown_message);
    write_engine_log_text(("instead we got " + w.text + "\n").c_str());
    return block_fault;
}

}  // namespace wld
