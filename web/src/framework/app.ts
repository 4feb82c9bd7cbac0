// The application's own name and version, as the host reports them.
import { invoke } from './bridge';

/** The program's version: the project version the host was built with. */
export function getVersion(): Promise<string> {
  return invoke('plugin:app|version');
}
