// The two-tone chime of the focus timer: 660 Hz, then 880 Hz 0.22 s later, each a short swell and
// fade. Never fails: without sound the timer just stays quiet.

function tone(context: AudioContext, frequency: number, start: number): void {
  const oscillator = context.createOscillator();
  const gain = context.createGain();
  oscillator.type = "sine";
  oscillator.frequency.value = frequency;
  gain.gain.setValueAtTime(0.0001, start);
  gain.gain.exponentialRampToValueAtTime(0.15, start + 0.02);
  gain.gain.exponentialRampToValueAtTime(0.0001, start + 0.9);
  oscillator.connect(gain);
  gain.connect(context.destination);
  oscillator.start(start);
  oscillator.stop(start + 0.95);
}

export function playChime(): void {
  try {
    const context = new AudioContext();
    tone(context, 660, context.currentTime);
    tone(context, 880, context.currentTime + 0.22);
    setTimeout(() => void context.close().catch(() => {}), 1600);
  } catch {
    // No audio here.
  }
}
