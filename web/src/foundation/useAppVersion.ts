// The program's version text for the pages that show it.

import { useEffect, useState } from 'react';
import { getVersion } from '../framework/app';
import { ignoreFailure } from '../framework/ignored';

/** Empty until the host has answered once after mount; stays empty when the query fails. */
export function useAppVersion(): string {
  const [version, setVersion] = useState('');
  useEffect(() => {
    let current = true;
    getVersion().then(
      (text) => {
        if (current && typeof text === 'string') setVersion(text);
      },
      ignoreFailure('asking for the version'),
    );
    return () => {
      current = false;
    };
  }, []);
  return version;
}
