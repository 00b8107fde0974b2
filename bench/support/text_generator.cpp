// A deterministic generator of English-like text.
#include "support/text_generator.h"

#include <cctype>
#include <cmath>
#include <random>
#include <vector>

namespace quorvane::bench {

namespace {

constexpr const char* kCommonWords[] = {
    "the",   "of",     "and",    "to",         "a",     "in",     "is",   "it",    "you",  "that",
    "he",    "was",    "for",    "on",         "are",   "with",   "as",   "I",     "his",  "they",
    "be",    "at",     "one",    "have",       "this",  "from",   "or",   "had",   "by",   "hot",
    "word",  "but",    "what",   "some",       "we",    "can",    "out",  "other", "were", "all",
    "there", "when",   "up",     "use",        "your",  "how",    "said", "an",    "each", "she",
    "which", "do",     "their",  "time",       "if",    "will",   "way",  "about", "many", "then",
    "them",  "write",  "would",  "like",       "so",    "these",  "her",  "long",  "make", "thing",
    "see",   "him",    "two",    "has",        "look",  "more",   "day",  "could", "go",   "come",
    "did",   "number", "sound",  "no",         "most",  "people", "my",   "over",  "know", "water",
    "than",  "call",   "first",  "who",        "may",   "down",   "side", "been",  "now",  "find",
    "café",  "naïve",  "rhythm", "well-known", "e-mail"};

std::vector<std::string> MakeVocabulary(std::mt19937& random) {
    std::vector<std::string> words(std::begin(kCommonWords), std::end(kCommonWords));
    const std::string consonants = "bcdfghjklmnprstvwz";
    const std::string vowels = "aeiouy";
    while (words.size() < 20000) {
        std::string word;
        int syllables = 1 + static_cast<int>(random() % 4);
        for (int s = 0; s < syllables; ++s) {
            word += consonants[random() % consonants.size()];
            word += vowels[random() % vowels.size()];
            if (random() % 3 == 0)
                word += consonants[random() % consonants.size()];
        }
        words.push_back(word);
    }
    return words;
}

}  // namespace

std::string MakeEnglishLikeText(std::size_t bytes, std::uint32_t seed) {
    std::mt19937 random(seed);
    const std::vector<std::string> words = MakeVocabulary(random);
    // Zipf-like: word k drawn with weight 1 / (k + 1).
    std::vector<double> weights(words.size());
    for (std::size_t k = 0; k < weights.size(); ++k)
        weights[k] = 1.0 / static_cast<double>(k + 1);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());

    std::string text;
    text.reserve(bytes + 200);
    int words_in_sentence = 0;
    while (text.size() < bytes) {
        std::string word = words[pick(random)];
        if (words_in_sentence == 0 || random() % 50 == 0)
            word[0] = static_cast<char>(std::toupper(word[0]));
        if (random() % 200 == 0)
            word = std::to_string(random() % 2000);
        text += word;
        ++words_in_sentence;
        if (words_in_sentence > 6 && random() % 10 == 0) {
            text += random() % 4 == 0 ? "." : ",";
            if (random() % 2 == 0)
                words_in_sentence = 0;
        }
        text += random() % 12 == 0 ? "\r\n" : " ";
    }
    text += "\r\n";
    return text;
}

}  // namespace quorvane::bench
