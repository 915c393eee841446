veldrim_test(sound_tests
  SOURCES platform/tone_request_test.cpp platform/tone_engine_test.cpp
          platform/synth_render_test.cpp platform/wav_writer_test.cpp
          platform/speaker_headless_test.cpp
  LIBS veldrim_sound)
veldrim_test(sound_device_tests SOURCES platform/speaker_sdl_test.cpp LIBS veldrim_sound_sdl)
