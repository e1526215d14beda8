/*
 * Plays background music on one source of its own and sound effects on a pool of sources that
 * grows when all are busy. Init must run first, since it creates the object that carries them all.
 * Clips are loaded by name and kept in a dictionary shared by the effects and by loop changes.
 * Muting and pausing act on the sources, so music and effects are switched separately.
 */
#include "fx/audio_manager.h"

#include "core/game_manager.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"

AudioManager* AudioManager::Instance = nullptr;

namespace {
const std::string kClipFolder = "AudioClips/";
}  // namespace

AudioManager::~AudioManager() {
    // Clears the pointer only if it still refers to this object, so destroying an older manager
    // leaves a newer one in place.
    if (Instance == this) Instance = nullptr;
}

void AudioManager::OnCreate() {
    Instance = this;
}

// The soundToggle callback wins when set; with neither it nor a game manager, sound counts as on.
bool AudioManager::SoundOn() const {
    if (soundToggle) return soundToggle();
    return !GameManager::Instance || GameManager::Instance->GetSoundOn();
}

void AudioManager::Init(bool musicOn) {
    audioParent = scene().CreateObject("Audios");
    bgm = audioParent->AddComponent<eng::AudioSource>();
    bgm->clip = eng::Resources::Load<eng::AudioClip>(kClipFolder + "DiceBgm");
    bgm->SetLoop(true);
    bgm->Play();
    if (!musicOn) bgm->SetMute(true);
}

std::shared_ptr<eng::AudioClip> AudioManager::GetClip(const std::string& name) {
    auto it = allClipDic.find(name);
    if (it != allClipDic.end()) return it->second;
    auto clip = eng::Resources::Load<eng::AudioClip>(kClipFolder + name);
    // A failed load is remembered as well, so a missing clip is not looked up on every play.
    allClipDic[name] = clip;
    return clip;
}

eng::AudioSource* AudioManager::PlayOnPool(const std::string& name, bool loop) {
    // Sources live under the object Init makes; nothing can play before it.
    if (!audioParent) {
        eng::Log::Error("AudioManager: sound \"" + name + "\" played before Init");
        return nullptr;
    }
    auto clip = GetClip(name);
    const bool muted = !SoundOn();
    for (eng::AudioSource* source : allAudio) {
        if (source->isPlaying()) continue;
        source->clip = clip;
        source->SetLoop(loop);
        // A pooled source may still carry the volume and pitch of its last use, so both are reset.
        // Callers should not hold on to a returned source after it stops, because the next sound
        // may take it over.
        source->SetVolume(1);
        source->pitch = 1;
        source->Play();
        if (muted) source->SetMute(true);
        return source;
    }
    auto* source = audioParent->AddComponent<eng::AudioSource>();
    source->playOnAwake = false;
    source->SetVolume(1);
    source->pitch = 1;
    source->SetLoop(loop);
    // Muted sounds still play, so SetSound can make a running loop audible midway.
    source->SetMute(muted);
    allAudio.push_back(source);
    source->clip = clip;
    source->Play();
    return source;
}

void AudioManager::PlayerSound(const std::string& name) {
    PlayOnPool(name, false);
}

eng::AudioSource* AudioManager::PlayerSoundLoop(const std::string& name) {
    return PlayOnPool(name, true);
}

void AudioManager::ChangeLoopAudio(eng::AudioSource* audioSource, const std::string& clipName) {
    if (!audioSource) return;
    std::shared_ptr<eng::AudioClip> clip;
    // A remembered failure does not count here; the load is tried again.
    if (auto it = allClipDic.find(clipName); it != allClipDic.end() && it->second) {
        clip = it->second;
    } else {
        clip = eng::Resources::Load<eng::AudioClip>(kClipFolder + clipName);
        if (!clip) {
            eng::Log::Error("更换循环音乐错误，不存在该音乐片段：" + clipName);
            // Leaves before Stop, so a missing clip lets the current sound play on.
            return;
        }
        allClipDic[clipName] = clip;
    }
    audioSource->Stop();
    audioSource->clip = clip;
    audioSource->Play();
}

void AudioManager::SetMusic(bool musicOn) {
    if (bgm) bgm->SetMute(!musicOn);
}

void AudioManager::SetSound(bool soundOn) {
    // Covers the effect pool only; the music source is not in this list.
    for (eng::AudioSource* source : allAudio)
        source->SetMute(!soundOn);
}

void AudioManager::PauseBgm(bool value) {
    if (!bgm) return;
    if (value) {
        bgm->Pause();
        return;
    }
    // Resume where it stopped; start it when it was not running at all.
    bgm->UnPause();
    if (!bgm->isPlaying()) bgm->Play();
}
