#pragma once
// "I love music" in each language the app writes lyrics in, shared by the
// shaping and drawing tests.

#include <string>

namespace engine::fixtures {

struct LyricLine {
  const char* language;  // as the app names it
  const char* text;
  const char* family;  // the face this line must be set in
  const char* hardWords;  // conjuncts, split vowels, ligatures of the script
};

inline constexpr LyricLine kLyricLines[] = {
    {"English", "I love music", "Noto Sans", "office affinity"},
    {"Hindi", "मुझे संगीत से प्यार है", "Noto Sans Devanagari", "क्षत्रिय श्री द्वार हृदय"},
    {"Marathi", "मला संगीत आवडते", "Noto Sans Devanagari", "शाळा ऱ्या र्‍या ज्ञान"},
    {"Gujarati", "મને સંગીત ગમે છે", "Noto Sans Gujarati", "ક્ષત્રિય શ્રી દ્વાર"},
    {"Punjabi", "ਮੈਨੂੰ ਸੰਗੀਤ ਨਾਲ ਪਿਆਰ ਹੈ", "Noto Sans Gurmukhi", "ਪ੍ਰੀਤ ਸ੍ਵਰ ਖ਼ੁਸ਼ੀ"},
    {"Telugu", "నాకు సంగీతం అంటే ఇష్టం", "Noto Sans Telugu", "క్ష్మ శ్రీ స్త్రీ"},
    {"Tamil", "எனக்கு இசை பிடிக்கும்", "Noto Sans Tamil", "கொண்டாட்டம் ஸ்ரீ கௌரவம் க்ஷ"},
    {"Kannada", "ನನಗೆ ಸಂಗೀತ ಇಷ್ಟ", "Noto Sans Kannada", "ಕ್ಷತ್ರಿಯ ಶ್ರೀ ಸ್ತ್ರೀ"},
    {"Malayalam", "എനിക്ക് സംഗീതം ഇഷ്ടമാണ്", "Noto Sans Malayalam", "ക്ഷമ ശ്രീ അവൻ അവൾ"},
    {"Arabic", "أنا أحب الموسيقى", "Noto Sans Arabic", "لا إله الله"},
};

}  // namespace engine::fixtures
