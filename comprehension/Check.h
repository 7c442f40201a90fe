#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The items of a comprehension check, made from the stretch of a document a run read and the
// part of the document not yet read. All texts are Windows-1251, like the document.
namespace comprehension {

enum class ItemKind {
    // A sentence of the stretch with one word blanked; four words to choose from.
    Cloze,
    // «Было ли это в прочитанном?» about a sentence of the stretch or of the unread part;
    // choices «Да» and «Нет».
    Recognition,
};

struct Item {
    ItemKind kind = ItemKind::Cloze;
    // Cloze: the sentence with Blank in place of the word. Recognition: the sentence.
    std::string prompt;
    std::vector<std::string> choices;
    // Index of the right choice.
    int answer = 0;
    bool operator==(const Item&) const = default;
};

// What stands for the missing word in a cloze prompt.
inline constexpr std::string_view Blank = "_____";
// The question of a recognition item, and its two choices, in 1251.
std::string RecognitionQuestion();
std::string YesText();
std::string NoText();

inline constexpr int MaxCloze = 3;
inline constexpr int MaxRecognition = 2;
// Fewer items than this make no check.
inline constexpr int MinItems = 2;
// Sentences used for items have this many words.
inline constexpr int MinSentenceWords = 8;
inline constexpr int MaxSentenceWords = 40;
// A word blanked in a cloze item has at least this many letters.
inline constexpr int MinClozeLetters = 4;

// Up to MaxCloze cloze items and then up to MaxRecognition recognition items (when there is
// an unread part, one of each answer in an order the seed draws). Everything drawn comes from
// seed, so the same arguments give the same items. Empty when fewer than MinItems could be
// made. Sentences are taken from a few windows of the texts at places the seed draws, so the
// time does not grow with the stretch beyond one pass over its words for the choices.
std::vector<Item> MakeCheck(std::string_view stretch, std::string_view unread, std::uint64_t seed);

// Function words (pronouns, prepositions, conjunctions, particles) that are never blanked;
// lowered is in small letters.
bool IsFunctionWord(std::string_view lowered);

} // namespace comprehension
