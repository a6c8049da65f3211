#pragma once
// Reports made on a worker thread: while a holder lives on a thread, everything that thread
// reports is kept in the holder, each text with the tag the holder had when it came, and nothing is
// written, beeped or told to a listener. The calling thread hands the texts on to report_error
// afterwards, in the order of their tags, so that a worker's reports come out as if the calling
// thread had made them itself, in its own order.
#include <string>
#include <utility>
#include <vector>

class reports_held {
public:
    struct held {
        long long tag;
        int severity;
        std::string text;
    };

    reports_held();
    ~reports_held();
    reports_held(const reports_held &) = delete;
    reports_held &operator=(const reports_held &) = delete;

    // Tags the reports that follow (a light map tags them with the texel that made them).
    void tag(long long t) { tag_ = t; }
    const std::vector<held> &texts() const { return texts_; }
    // The texts so far, the holder left empty.
    std::vector<held> take() { return std::move(texts_); }

private:
    friend void report_error(int severity, const char *text);
    reports_held *outer_;
    long long tag_ = 0;
    std::vector<held> texts_;
};
