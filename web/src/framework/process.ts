// The program's process.
import { invoke } from './bridge';

/** Starts the program anew and ends this one (after an update). */
export async function relaunch(): Promise<void> {
  await invoke('plugin:process|restart');
}
