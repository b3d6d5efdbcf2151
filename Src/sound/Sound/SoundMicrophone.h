#pragma once
// The microphone level of a record device: the volume control of the microphone line on the
// device's recording mixer, read or set as a fraction of the control's maximum.
// SoundMicrophoneMixer is that mixer; the one in force by default is the sound layer's stored
// level per record device (platform::fmod::GetMicrophoneLevel), shown as a control whose maximum
// is 65535.
// Rules: any thread; SetMicrophoneMixer is for tests.

class SoundMicrophoneMixer {
 public:
  virtual ~SoundMicrophoneMixer() = default;
  // Opens the mixer of a record device; false when it has none.
  virtual bool open(int mixer_id) = 0;
  // The microphone's volume control on the recording line and its maximum; false without one.
  virtual bool find_microphone_volume(unsigned int* maximum) = 0;
  virtual bool read_value(unsigned int* value) = 0;
  virtual bool write_value(unsigned int value) = 0;
  virtual void close() = 0;
};

// The mixer in force: a test's, else the sound layer's. Null restores the layer's.
SoundMicrophoneMixer& GetMicrophoneMixer();
void SetMicrophoneMixer(SoundMicrophoneMixer* mixer);

// Mode 1 sets the microphone volume to level x maximum (truncated); mode 0 reads it into level as
// value / maximum; another mode reads and stores nothing. True when the value was read or set;
// the mixer is closed in every case.
bool SetMicrophoneLevel(int mixer_id, int mode, float* level);
// The same on the record device of the sound settings.
bool GetRecordMicrophoneLevel(float* level);
bool SetRecordMicrophoneLevel(float level);
