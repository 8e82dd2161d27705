#pragma once
// The string utility library: pure text operations over ShortText (code page
// 437 bytes). Every operation takes its texts by value and returns a new text,
// except TakeWrappedLine and StripToPlainAscii, which change the caller's text.
// Widths, counts and positions are 8-bit; positions count from 1.
// One header per topic; this one includes them all.
#include <morvane/strutil/base_numbers.h>
#include <morvane/strutil/code_pages.h>
#include <morvane/strutil/digit_grouping.h>
#include <morvane/strutil/digrams.h>
#include <morvane/strutil/english_date.h>
#include <morvane/strutil/file_types.h>
#include <morvane/strutil/german_numbers.h>
#include <morvane/strutil/hex_text.h>
#include <morvane/strutil/letter_case.h>
#include <morvane/strutil/roman_numerals.h>
#include <morvane/strutil/short_text.h>
#include <morvane/strutil/single_pass_wildcard.h>
#include <morvane/strutil/soundex.h>
#include <morvane/strutil/trimming.h>
