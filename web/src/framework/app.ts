// The application's own name and version, as the host reports them.
import { invoke } from './bridge';

/** The program's version ("0.9.8"). */
export function getVersion(): Promise<string> {
  return invoke('plugin:app|version');
}

/** The program's name ("LumenQuill"). */
export function getName(): Promise<string> {
  return invoke('plugin:app|name');
}
