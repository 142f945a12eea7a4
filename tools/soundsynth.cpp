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
constexpr double kEndFade = 0.002;       // seconds: an effect's last, after the DC step, fall to 0

// Takes out what DC a sound still has (an envelope cutting a cycle short, noise): a one-pole
// high-pass below any note, whose output sums to nothing over a sound that rings out.
class DcBlocker {
public:
    explicit DcBlocker(double pole) : pole_(pole) {}
    double Next(double x)
    {
        const double y = x - x1_ + pole_ * y1_;
        x1_ = x;
        y1_ = y;
        return y;
    }

private:
    double pole_;
    double x1_ = 0.0, y1_ = 0.0;
};

constexpr double kMixPole = 0.9999;   // the last step of every sound: 0.35 Hz, no tilt even on a low square
constexpr double kNoisePole = 0.99;   // noise: 35 Hz, so that even a short burst is centred

// The 15-bit shift register behind the noise wave: the same sequence every time.
struct Noise {
    uint16_t bits = kNoiseSeed;
    double phase = 0.0;  // fraction of the way to the next value
    DcBlocker centre{kNoisePole};  // a stretch of the sequence has a mean of its own

    double Next(double hz)
    {
        phase += hz * kNoiseValuesPerCycle / kSynthRate;
        while (phase >= 1.0) {
            phase -= 1.0;
            const uint16_t feedback = static_cast<uint16_t>((bits ^ (bits >> 1)) & 1u);
            bits = static_cast<uint16_t>((bits >> 1) | (feedback << 14));
        }
        return centre.Next((bits & 1u) != 0 ? 1.0 : -1.0);
    }
};

// A tone summed from its harmonics: each wave's Fourier series, without its mean (so no wave
// carries DC), each partial weighted by a roll-off that is 1 at 0 Hz and 0 at the band limit
// (sin x / x, which also keeps the overshoot at the edges of a square to about 1%). A partial
// fades in and out smoothly as a slide carries it across the limit, and none sounds above it.
class Oscillator {
public:
    Oscillator(Wave wave, double duty)
    {
        // cos and sin weights of harmonic k, scaled so the wave's peak is 1.
        const double pulsePeak = std::max(2.0 - 2.0 * duty, 2.0 * duty);  // the centred pulse's highest point
        for (int k = 1; k <= kMaxHarmonics; k++) {
            double a = 0.0, b = 0.0;
            switch (wave) {
            case Wave::Square:
                a = 4.0 / (kPi * k) * std::sin(kPi * k * duty) * std::cos(kPi * k * duty) / pulsePeak;
                b = 4.0 / (kPi * k) * std::sin(kPi * k * duty) * std::sin(kPi * k * duty) / pulsePeak;
                break;
            case Wave::Triangle:
                if (k % 2 == 1) a = -8.0 / (kPi * kPi * k * k);
                break;
            case Wave::Saw: b = -2.0 / (kPi * k); break;
            case Wave::Noise: break;
            }
            cosWeight_[k - 1] = a;
            sinWeight_[k - 1] = b;
        }
    }

    // The next sample at pitch hz, between about -1 and 1.
    double Next(double hz)
    {
        if (!(std::fabs(hz - weightedHz_) <= kReweigh * weightedHz_)) Weigh(hz);
        const double angle = 2.0 * kPi * phase_;
        const double c1 = std::cos(angle), s1 = std::sin(angle);
        double c = c1, s = s1;  // cos and sin of k times the angle
        double sum = 0.0;
        for (int k = 0; k < harmonics_; k++) {
            sum += cosRolled_[k] * c + sinRolled_[k] * s;
            const double nextC = c * c1 - s * s1;
            s = s * c1 + c * s1;
            c = nextC;
        }
        phase_ += hz / kSynthRate;
        phase_ -= std::floor(phase_);
        return sum;
    }

private:
    static constexpr int kMaxHarmonics = static_cast<int>(kBandLimitHz / kMinHz);
    double cosWeight_[kMaxHarmonics] = {};
    double sinWeight_[kMaxHarmonics] = {};
    double cosRolled_[kMaxHarmonics] = {};  // the weights with the roll-off at weightedHz_
    double sinRolled_[kMaxHarmonics] = {};
    int harmonics_ = 0;                     // partials below the band limit at weightedHz_
    double weightedHz_ = -1.0;
    double phase_ = 0.0;                    // 0 to 1 through the cycle
    // A slide is weighed again each time its pitch has moved this far: a partial that crosses
    // the limit in between is all but silent there.
    static constexpr double kReweigh = 0.005;
    static constexpr int kPeakLooks = 4;    // points per harmonic at which a cycle's peak is sought

    // The weights at pitch hz, rolled off and scaled so that the cycle peaks at 1 whatever
    // the roll-off took (a high note keeps its volume).
    void Weigh(double hz)
    {
        weightedHz_ = hz;
        harmonics_ = 0;
        for (int k = 1; k <= kMaxHarmonics && k * hz < kBandLimitHz; k++) {
            const double x = kPi * k * hz / kBandLimitHz;
            cosRolled_[k - 1] = std::sin(x) / x * cosWeight_[k - 1];
            sinRolled_[k - 1] = std::sin(x) / x * sinWeight_[k - 1];
            harmonics_ = k;
        }
        const int looks = std::max(64, kPeakLooks * harmonics_);
        double peak = 0.0;
        for (int i = 0; i < looks; i++) {
            double value = 0.0;
            for (int k = 1; k <= harmonics_; k++) {
                const double angle = 2.0 * kPi * k * i / looks;
                value += cosRolled_[k - 1] * std::cos(angle) + sinRolled_[k - 1] * std::sin(angle);
            }
            peak = std::max(peak, std::fabs(value));
        }
        if (peak <= 0.0) return;
        for (int k = 0; k < harmonics_; k++) {
            cosRolled_[k] /= peak;
            sinRolled_[k] /= peak;
        }
    }
};

// The gentle low-pass: two poles, no resonance (a Butterworth biquad).
class LowPass {
public:
    explicit LowPass(double hz)
    {
        const double w = 2.0 * kPi * hz / kSynthRate;
        const double alpha = std::sin(w) / (2.0 * kButterworthQ);
        const double a0 = 1.0 + alpha;
        b0_ = (1.0 - std::cos(w)) / 2.0 / a0;
        b1_ = (1.0 - std::cos(w)) / a0;
        a1_ = -2.0 * std::cos(w) / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double Next(double x)
    {
        const double y = b0_ * x + b1_ * x1_ + b0_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    static constexpr double kButterworthQ = 0.7071067811865476;
    double b0_ = 0.0, b1_ = 0.0, a1_ = 0.0, a2_ = 0.0;
    double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

// Runs a filter over the samples in place. A looped sound is filtered as it is heard, one pass
// after another: the first pass only settles the filter, so the seam is as smooth as the rest.
template <typename Filter>
void FilterInPlace(Filter filter, std::vector<double>* samples, bool looped)
{
    if (looped)
        for (double x : *samples) filter.Next(x);
    for (double& x : *samples) x = filter.Next(x);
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
        } else if (key == "lowpass") {
            if (!Numbers(words, 1, kMinHz, kMaxHz, v)) return Fail(error, lineNo, "lowpass is 20 to 11000 Hz");
            e.lowpassHz = v[0];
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
    std::vector<double> wave(static_cast<size_t>(total));
    const double octaves = std::log2(effect.endHz / effect.startHz);
    Noise noise;
    Oscillator oscillator(effect.wave, effect.duty);
    for (int i = 0; i < total; i++) {
        const double t = static_cast<double>(i) / kSynthRate;
        const double along = total > 1 ? static_cast<double>(i) / (total - 1) : 0.0;
        const double vibrato = effect.vibratoDepth * std::sin(2.0 * kPi * effect.vibratoRate * t) / 12.0;
        const double hz = effect.startHz * std::exp2(octaves * along + vibrato);
        double level = 1.0;
        if (i < attack) level = static_cast<double>(i) / attack;
        else if (i >= attack + sustain) level = static_cast<double>(total - 1 - i) / decay;
        const double value = effect.wave == Wave::Noise ? noise.Next(hz) : oscillator.Next(hz);
        wave[static_cast<size_t>(i)] = effect.volume * level * value;
    }
    if (effect.lowpassHz > 0.0) FilterInPlace(LowPass(effect.lowpassHz), &wave, false);
    FilterInPlace(DcBlocker(kMixPole), &wave, false);
    // What the DC step leaves of its own settling at the end falls to 0 with the sound.
    const int fade = std::min(total, std::max(1, Samples(kEndFade)));
    for (int i = 0; i < fade; i++) wave[static_cast<size_t>(total - 1 - i)] *= static_cast<double>(i) / fade;
    std::vector<int16_t> out(static_cast<size_t>(total));
    for (int i = 0; i < total; i++) out[static_cast<size_t>(i)] = ToSample(wave[static_cast<size_t>(i)]);
    return out;
}

namespace {

// A section of a tune as written: per voice its steps (notes, "-" and "."), in the voices' order.
struct SectionText {
    std::string name;                              // "" for the steps written before any section
    std::vector<std::vector<std::string>> steps;   // per voice
    std::vector<bool> ownLines;                    // per voice: written here, not taken from `like`
    int lastLine = 0;                              // where it was last added to, for its errors
};

bool IsStep(const std::string& token)
{
    double hz = 0.0;
    return token == "-" || token == "." || NoteHz(token, &hz);
}

// Appends a section's steps to the voices, each as long as the section: a voice it does not
// write rests. A hold that opens a section is a rest: notes do not tie across sections.
void LayOut(const SectionText& section, size_t length, Tune* tune)
{
    for (size_t v = 0; v < tune->voices.size(); v++) {
        TuneVoice& voice = tune->voices[v];
        const std::vector<std::string> none(length, ".");
        const std::vector<std::string>& steps = v < section.steps.size() && !section.steps[v].empty() ? section.steps[v] : none;
        int open = -1;  // the step of the note sounding, -1 none
        for (const std::string& token : steps) {
            const int step = static_cast<int>(voice.stepHz.size());
            double hz = 0.0;
            if (token == "-" && open >= 0) voice.stepLength[static_cast<size_t>(open)]++;
            if (token == ".") open = -1;
            if (NoteHz(token, &hz)) open = step;
            voice.stepHz.push_back(open == step ? hz : 0.0);
            voice.stepLength.push_back(open == step ? 1 : 0);
        }
    }
}

// A voice line's name, wave and settings; what is wrong with it, or nullptr.
const char* ReadVoice(std::istringstream& words, TuneVoice* voice)
{
    std::string wave;
    if (!(words >> voice->name >> wave) || !WaveByName(wave, &voice->wave))
        return "voice NAME WAVE [duty D] [volume V] [attack S] [decay S] [sustain L] [lowpass HZ]";
    std::string setting;
    while (words >> setting) {
        double v = 0.0;
        if (!(words >> v)) return "bad voice setting";
        if (setting == "duty" && v >= kMinDuty && v <= kMaxDuty) voice->duty = v;
        else if (setting == "volume" && v >= 0.0 && v <= 1.0) voice->volume = v;
        else if (setting == "attack" && v >= 0.0 && v <= kMaxEffectSeconds) voice->attack = v;
        else if (setting == "decay" && v >= 0.0 && v <= kMaxEffectSeconds) voice->decay = v;
        else if (setting == "sustain" && v >= 0.0 && v <= 1.0) voice->sustain = v;
        else if (setting == "lowpass" && v >= kMinHz && v <= kMaxHz) voice->lowpassHz = v;
        else return "bad voice setting";
    }
    return nullptr;
}

}  // namespace

bool ParseTune(const std::string& text, Tune* tune, std::string* error)
{
    Tune t;
    std::vector<SectionText> sections;
    std::vector<std::string> order;  // the `play` line's sections
    int orderLine = 0;
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    auto find = [&](const std::string& name) {
        size_t i = 0;
        while (i < sections.size() && sections[i].name != name) i++;
        return i;
    };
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
        } else if (key == "voice") {
            TuneVoice voice;
            if (const char* why = ReadVoice(words, &voice)) return Fail(error, lineNo, why);
            for (const TuneVoice& other : t.voices)
                if (other.name == voice.name) return Fail(error, lineNo, "a second voice \"" + voice.name + "\"");
            t.voices.push_back(voice);
        } else if (key == "section") {
            SectionText section;
            std::string like, from, rest;
            if (!(words >> section.name) || section.name.empty()) return Fail(error, lineNo, "section NAME [like OTHER]");
            if (find(section.name) != sections.size()) return Fail(error, lineNo, "a second section \"" + section.name + "\"");
            if (words >> like) {
                if (like != "like" || !(words >> from) || (words >> rest)) return Fail(error, lineNo, "section NAME [like OTHER]");
                const size_t base = find(from);
                if (base == sections.size()) return Fail(error, lineNo, "no section \"" + from + "\" above");
                section.steps = sections[base].steps;
            }
            section.lastLine = lineNo;
            sections.push_back(section);
        } else if (key == "play") {
            std::string name;
            while (words >> name) order.push_back(name);
            orderLine = lineNo;
        } else {
            // A line of steps for a voice declared above it, in the section it stands in.
            size_t index = 0;
            while (index < t.voices.size() && t.voices[index].name != key) index++;
            if (index == t.voices.size()) return Fail(error, lineNo, "\"" + key + "\" is no setting and no voice declared above");
            if (sections.empty()) sections.push_back(SectionText());
            SectionText& section = sections.back();
            section.steps.resize(t.voices.size());
            section.ownLines.resize(t.voices.size(), false);
            if (!section.ownLines[index]) section.steps[index].clear();  // replaces what `like` gave
            section.ownLines[index] = true;
            section.lastLine = lineNo;
            std::string token;
            while (words >> token) {
                if (token == "|") continue;
                if (!IsStep(token)) return Fail(error, lineNo, "\"" + token + "\" is no note (C4, F#3, Bb2), hold (-) or rest (.)");
                section.steps[index].push_back(token);
                if (static_cast<int>(section.steps[index].size()) > kMaxTuneSteps) return Fail(error, lineNo, "more than 4096 steps");
            }
        }
    }
    if (t.voices.empty()) return Fail(error, lineNo, "no voice");
    // Every voice a section writes is as long as the first one it writes.
    std::vector<size_t> lengths;
    for (const SectionText& section : sections) {
        size_t length = 0;
        size_t first = 0;
        for (size_t v = 0; v < section.steps.size(); v++) {
            const size_t n = section.steps[v].size();
            if (n == 0) continue;
            if (length == 0) {
                length = n;
                first = v;
            } else if (n != length) {
                return Fail(error, section.lastLine, "voice \"" + t.voices[v].name + "\" has " + std::to_string(n) + " steps, \"" +
                                                        t.voices[first].name + "\" " + std::to_string(length));
            }
        }
        lengths.push_back(length);
    }
    if (order.empty())
        for (const SectionText& section : sections) order.push_back(section.name);
    size_t total = 0;
    for (const std::string& name : order) {
        const size_t i = find(name);
        if (i == sections.size()) return Fail(error, orderLine, "no section \"" + name + "\" to play");
        total += lengths[i];
        if (total > static_cast<size_t>(kMaxTuneSteps)) return Fail(error, orderLine, "more than 4096 steps");
        LayOut(sections[i], lengths[i], &t);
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

// A note's level at sample `since` of its `length`: the voice's rise, its fall to the sustain,
// and the short fall at the end that every note has.
double NoteLevel(const TuneVoice& voice, double since, double length)
{
    const double attack = std::max(kNoteAttack, voice.attack) * kSynthRate;
    double level = std::min(1.0, since / attack);
    if (voice.decay > 0.0 && since > attack) {
        const double along = std::min(1.0, (since - attack) / (voice.decay * kSynthRate));
        level = 1.0 - (1.0 - voice.sustain) * along;
    }
    return std::min(level, (length - 1.0 - since) / (kNoteRelease * kSynthRate));
}

std::vector<int16_t> RenderTune(const Tune& tune)
{
    const int total = TuneSamples(tune);
    std::vector<double> mix(static_cast<size_t>(total), 0.0);
    for (const TuneVoice& voice : tune.voices) {
        std::vector<double> line(static_cast<size_t>(total), 0.0);
        for (int step = 0; step < tune.Steps(); step++) {
            const int length = voice.stepLength[static_cast<size_t>(step)];
            if (length == 0) continue;
            const double hz = voice.stepHz[static_cast<size_t>(step)];
            const int first = StepStart(tune, step);
            const int end = StepStart(tune, step + length);
            Noise noise;
            Oscillator oscillator(voice.wave, voice.duty);
            for (int i = first; i < end; i++) {
                const double wave = voice.wave == Wave::Noise ? noise.Next(hz) : oscillator.Next(hz);
                line[static_cast<size_t>(i)] = voice.volume * NoteLevel(voice, i - first, end - first) * wave;
            }
        }
        if (voice.lowpassHz > 0.0) FilterInPlace(LowPass(voice.lowpassHz), &line, true);
        for (int i = 0; i < total; i++) mix[static_cast<size_t>(i)] += line[static_cast<size_t>(i)];
    }
    FilterInPlace(DcBlocker(kMixPole), &mix, true);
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
