#include "soundsynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFullScale = 32767.0;
constexpr double kA4Hz = 440.0;          // equal temperament from A4
constexpr int kA4Key = 69;               // A4's key number, C4 being 60
constexpr double kMinHz = 20.0;
constexpr double kMaxHz = 11000.0;       // just under half the rate
constexpr double kMinDuty = 0.05;
constexpr double kMaxDuty = 0.95;
constexpr double kMaxEffectSeconds = 10.0;
constexpr int kMaxTuneSteps = 4096;
constexpr double kNoteAttack = 0.003;    // seconds: every note of a tune starts with this ramp...
constexpr double kNoteRelease = 0.005;   // ...and ends with this one, so no note clicks
constexpr int kNoiseValuesPerCycle = 16; // noise: new values per cycle of its pitch
constexpr uint16_t kNoiseSeed = 1;       // the noise sequence restarts from here for every sound

// The 15-bit shift register behind the noise wave: the same sequence every time.
struct Noise {
    uint16_t bits = kNoiseSeed;
    double phase = 0.0;  // fraction of the way to the next value

    double Next(double hz)
    {
        phase += hz * kNoiseValuesPerCycle / kSynthRate;
        while (phase >= 1.0) {
            phase -= 1.0;
            const uint16_t feedback = static_cast<uint16_t>((bits ^ (bits >> 1)) & 1u);
            bits = static_cast<uint16_t>((bits >> 1) | (feedback << 14));
        }
        return (bits & 1u) != 0 ? 1.0 : -1.0;
    }
};

// One cycle of the wave at phase p, 0 <= p < 1, between -1 and 1.
double Shape(Wave wave, double duty, double p)
{
    switch (wave) {
    case Wave::Square: return p < duty ? 1.0 : -1.0;
    case Wave::Triangle: return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    case Wave::Saw: return 2.0 * p - 1.0;
    case Wave::Noise: return 0.0;  // drawn by Noise
    }
    return 0.0;
}

int16_t ToSample(double value)
{
    const double clipped = std::clamp(value, -1.0, 1.0);
    return static_cast<int16_t>(std::lround(clipped * kFullScale));
}

int Samples(double seconds) { return static_cast<int>(std::lround(seconds * kSynthRate)); }

// The line without its note: a '#' that starts a word (the sharp of "F#4" is inside one) and
// everything after it, and without the spaces around what is left.
std::string Trim(const std::string& line)
{
    size_t hash = 0;
    while (hash < line.size() && !(line[hash] == '#' && (hash == 0 || std::isspace(static_cast<unsigned char>(line[hash - 1])))))
        hash++;
    std::string text = line.substr(0, hash);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) start++;
    return text.substr(start);
}

bool WaveByName(const std::string& name, Wave* wave)
{
    static const std::map<std::string, Wave> waves = {
        {"square", Wave::Square}, {"triangle", Wave::Triangle}, {"saw", Wave::Saw}, {"noise", Wave::Noise}};
    const auto it = waves.find(name);
    if (it == waves.end()) return false;
    *wave = it->second;
    return true;
}

// Reads `count` numbers, each within [low, high], and nothing after them.
bool Numbers(std::istringstream& words, int count, double low, double high, double* out)
{
    for (int i = 0; i < count; i++)
        if (!(words >> out[i]) || !(out[i] >= low && out[i] <= high)) return false;
    std::string rest;
    return !(words >> rest);
}

bool Fail(std::string* error, int lineNo, const std::string& why)
{
    *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
}

// "C4", "F#3", "Bb5": a pitch in Hz; false for anything else.
bool NoteHz(const std::string& token, double* hz)
{
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (token.size() < 2 || token.size() > 3) return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(token[0])));
    if (letter < 'A' || letter > 'G') return false;
    int semitone = kSemitone[letter - 'A'];
    size_t at = 1;
    if (token.size() == 3) {
        if (token[1] == '#') semitone++;
        else if (token[1] == 'b') semitone--;
        else return false;
        at = 2;
    }
    if (!std::isdigit(static_cast<unsigned char>(token[at]))) return false;
    const int octave = token[at] - '0';
    const int key = 12 * (octave + 1) + semitone;
    *hz = kA4Hz * std::pow(2.0, (key - kA4Key) / 12.0);
    return *hz >= kMinHz && *hz <= kMaxHz;
}

}  // namespace

int Tune::Steps() const { return voices.empty() ? 0 : static_cast<int>(voices.front().stepHz.size()); }

bool ParseEffect(const std::string& text, Effect* effect, std::string* error)
{
    Effect e;
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    bool hasWave = false;
    while (std::getline(lines, line)) {
        lineNo++;
        const std::string content = Trim(line);
        if (content.empty()) continue;
        std::istringstream words(content);
        std::string key;
        words >> key;
        double v[2] = {0.0, 0.0};
        if (key == "wave") {
            std::string name, rest;
            if (!(words >> name) || !WaveByName(name, &e.wave) || (words >> rest))
                return Fail(error, lineNo, "wave is square, triangle, saw or noise");
            hasWave = true;
        } else if (key == "duty") {
            if (!Numbers(words, 1, kMinDuty, kMaxDuty, v)) return Fail(error, lineNo, "duty is 0.05 to 0.95");
            e.duty = v[0];
        } else if (key == "pitch") {
            if (!Numbers(words, 2, kMinHz, kMaxHz, v)) return Fail(error, lineNo, "pitch is START END, 20 to 11000 Hz");
            e.startHz = v[0];
            e.endHz = v[1];
        } else if (key == "attack" || key == "sustain" || key == "decay") {
            if (!Numbers(words, 1, 0.0, kMaxEffectSeconds, v)) return Fail(error, lineNo, key + " is 0 to 10 seconds");
            (key == "attack" ? e.attack : key == "sustain" ? e.sustain : e.decay) = v[0];
        } else if (key == "vibrato") {
            if (!Numbers(words, 2, 0.0, 100.0, v)) return Fail(error, lineNo, "vibrato is DEPTH RATE, 0 to 100");
            e.vibratoDepth = v[0];
            e.vibratoRate = v[1];
        } else if (key == "volume") {
            if (!Numbers(words, 1, 0.0, 1.0, v)) return Fail(error, lineNo, "volume is 0 to 1");
            e.volume = v[0];
        } else {
            return Fail(error, lineNo, "unknown setting \"" + key + "\"");
        }
    }
    if (!hasWave) return Fail(error, lineNo, "no wave line");
    if (!(e.decay > 0.0)) return Fail(error, lineNo, "decay must be more than 0: a sound that stops dead clicks");
    if (e.attack + e.sustain + e.decay > kMaxEffectSeconds) return Fail(error, lineNo, "longer than 10 seconds");
    *effect = e;
    return true;
}

int EffectSamples(const Effect& effect)
{
    return Samples(effect.attack) + Samples(effect.sustain) + std::max(1, Samples(effect.decay));
}

std::vector<int16_t> RenderEffect(const Effect& effect)
{
    const int attack = Samples(effect.attack);
    const int sustain = Samples(effect.sustain);
    const int decay = std::max(1, Samples(effect.decay));
    const int total = attack + sustain + decay;
    std::vector<int16_t> out(static_cast<size_t>(total));
    const double octaves = std::log2(effect.endHz / effect.startHz);
    Noise noise;
    double phase = 0.0;
    for (int i = 0; i < total; i++) {
        const double t = static_cast<double>(i) / kSynthRate;
        const double along = total > 1 ? static_cast<double>(i) / (total - 1) : 0.0;
        const double vibrato = effect.vibratoDepth * std::sin(2.0 * kPi * effect.vibratoRate * t) / 12.0;
        const double hz = effect.startHz * std::exp2(octaves * along + vibrato);
        double level = 1.0;
        if (i < attack) level = static_cast<double>(i) / attack;
        else if (i >= attack + sustain) level = static_cast<double>(total - 1 - i) / decay;
        const double wave = effect.wave == Wave::Noise ? noise.Next(hz) : Shape(effect.wave, effect.duty, phase);
        out[static_cast<size_t>(i)] = ToSample(effect.volume * level * wave);
        phase += hz / kSynthRate;
        phase -= std::floor(phase);
    }
    return out;
}

bool ParseTune(const std::string& text, Tune* tune, std::string* error)
{
    Tune t;
    std::vector<int> openNote;  // per voice: the step of the note sounding at its line's end, -1 none
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        lineNo++;
        const std::string content = Trim(line);
        if (content.empty()) continue;
        std::istringstream words(content);
        std::string key;
        words >> key;
        if (key == "speed") {
            double v = 0.0;
            if (!Numbers(words, 1, 0.5, 64.0, &v)) return Fail(error, lineNo, "speed is 0.5 to 64 steps a second");
            t.stepsPerSecond = v;
            continue;
        }
        if (key == "voice") {
            TuneVoice voice;
            std::string wave;
            if (!(words >> voice.name >> wave) || !WaveByName(wave, &voice.wave))
                return Fail(error, lineNo, "voice NAME WAVE [duty D] [volume V] [decay S]");
            for (const TuneVoice& other : t.voices)
                if (other.name == voice.name) return Fail(error, lineNo, "a second voice \"" + voice.name + "\"");
            std::string setting;
            while (words >> setting) {
                double v = 0.0;
                const bool ok = static_cast<bool>(words >> v);
                if (setting == "duty" && ok && v >= kMinDuty && v <= kMaxDuty) voice.duty = v;
                else if (setting == "volume" && ok && v >= 0.0 && v <= 1.0) voice.volume = v;
                else if (setting == "decay" && ok && v >= 0.0 && v <= kMaxEffectSeconds) voice.decay = v;
                else return Fail(error, lineNo, "bad voice setting \"" + setting + "\"");
            }
            t.voices.push_back(voice);
            continue;
        }
        // A line of steps for a voice declared above it.
        size_t index = 0;
        while (index < t.voices.size() && t.voices[index].name != key) index++;
        if (index == t.voices.size()) return Fail(error, lineNo, "\"" + key + "\" is no setting and no voice declared above");
        TuneVoice* voice = &t.voices[index];
        openNote.resize(t.voices.size(), -1);
        std::string token;
        while (words >> token) {
            if (token == "|") continue;
            const int step = static_cast<int>(voice->stepHz.size());
            double hz = 0.0;
            if (token == "-") {
                // A hold lengthens the note sounding; after a rest, or first, it is a rest.
                if (openNote[index] >= 0) voice->stepLength[static_cast<size_t>(openNote[index])]++;
                voice->stepHz.push_back(0.0);
                voice->stepLength.push_back(0);
            } else if (token == ".") {
                openNote[index] = -1;
                voice->stepHz.push_back(0.0);
                voice->stepLength.push_back(0);
            } else if (NoteHz(token, &hz)) {
                openNote[index] = step;
                voice->stepHz.push_back(hz);
                voice->stepLength.push_back(1);
            } else {
                return Fail(error, lineNo, "\"" + token + "\" is no note (C4, F#3, Bb2), hold (-) or rest (.)");
            }
            if (static_cast<int>(voice->stepHz.size()) > kMaxTuneSteps) return Fail(error, lineNo, "more than 4096 steps");
        }
    }
    if (t.voices.empty()) return Fail(error, lineNo, "no voice");
    for (const TuneVoice& v : t.voices) {
        if (v.stepHz.size() != t.voices.front().stepHz.size())
            return Fail(error, lineNo, "voice \"" + v.name + "\" has " + std::to_string(v.stepHz.size()) +
                                           " steps, \"" + t.voices.front().name + "\" " +
                                           std::to_string(t.voices.front().stepHz.size()));
    }
    if (t.Steps() == 0) return Fail(error, lineNo, "no steps");
    *tune = t;
    return true;
}

namespace {
// The first sample of step s.
int StepStart(const Tune& tune, int step)
{
    return static_cast<int>(std::lround(step * static_cast<double>(kSynthRate) / tune.stepsPerSecond));
}
}

int TuneSamples(const Tune& tune) { return StepStart(tune, tune.Steps()); }

std::vector<int16_t> RenderTune(const Tune& tune)
{
    const int total = TuneSamples(tune);
    std::vector<double> mix(static_cast<size_t>(total), 0.0);
    const double attack = kNoteAttack * kSynthRate;
    const double release = kNoteRelease * kSynthRate;
    for (const TuneVoice& voice : tune.voices) {
        for (int step = 0; step < tune.Steps(); step++) {
            const int length = voice.stepLength[static_cast<size_t>(step)];
            if (length == 0) continue;
            const double hz = voice.stepHz[static_cast<size_t>(step)];
            const int first = StepStart(tune, step);
            const int end = StepStart(tune, step + length);
            Noise noise;
            double phase = 0.0;
            for (int i = first; i < end; i++) {
                const double since = i - first;
                double level = std::min(1.0, since / attack);
                level = std::min(level, (end - 1 - i) / release);
                if (voice.decay > 0.0) level *= std::max(0.0, 1.0 - since / (voice.decay * kSynthRate));
                const double wave = voice.wave == Wave::Noise ? noise.Next(hz) : Shape(voice.wave, voice.duty, phase);
                mix[static_cast<size_t>(i)] += voice.volume * level * wave;
                phase += hz / kSynthRate;
                phase -= std::floor(phase);
            }
        }
    }
    std::vector<int16_t> out(static_cast<size_t>(total));
    for (int i = 0; i < total; i++) out[static_cast<size_t>(i)] = ToSample(mix[static_cast<size_t>(i)]);
    return out;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples)
{
    constexpr uint32_t kBytesPerSample = 2;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * kBytesPerSample;
    std::vector<uint8_t> file;
    auto text = [&](const char* s) { file.insert(file.end(), s, s + 4); };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++) file.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint32_t v) {
        file.push_back(static_cast<uint8_t>(v));
        file.push_back(static_cast<uint8_t>(v >> 8));
    };
    text("RIFF");
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);                            // the size of the PCM format block
    u16(1);                             // PCM
    u16(1);                             // one channel
    u32(kSynthRate);
    u32(kSynthRate * kBytesPerSample);  // bytes per second
    u16(kBytesPerSample);               // bytes per frame
    u16(16);                            // bits per sample
    text("data");
    u32(dataBytes);
    for (int16_t s : samples) u16(static_cast<uint16_t>(s));
    return file;
}
