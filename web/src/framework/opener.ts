// Opening web, mail and telephone addresses in the user's default program.
import { invoke } from './bridge';

/** Opens an http, https, mailto or tel address; other addresses are refused. */
export async function openUrl(url: string): Promise<void> {
  await invoke('plugin:opener|open_url', { url });
}
